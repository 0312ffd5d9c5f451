/*
 * Works out the bytes pack takes for one member by checking, in turn, the raw file, then its
 * palette twin if one is recorded, then its picture if one is recorded. Each check returns a
 * CheckedFile holding the bytes, a state, a refusal and a digest. An edited twin is turned back
 * into the file by fromPaletteTwin. Otherwise memberSource weighs the raw digest against an edited
 * picture's digest, and fromPicture turns the picture's pixels back into raw bytes. Every refusal
 * leaves the content empty. A file left by an interrupted unpack also sets `unfinished`.
 */
#include "uakm/files/member_reading.h"

#include <system_error>

#include "platform/png_image.h"
#include "uakm/files/file_state.h"
#include "platform/png_pixels.h"
#include "platform/sha256.h"
#include "uakm/files/input_reading.h"
#include "uakm/manifest/member_source.h"
#include "uakm/pictures/own_palette.h"
#include "uakm/pictures/palette_twin.h"
#include "uakm/pictures/raw_from_picture.h"
#include "uakm/utilities/ascii_text.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// Content is empty and unchanged is false; the fields not listed keep their defaults, so
// `unfinished` and `nearestWouldTake` stay false.
MemberReading refused(std::string why) { return {std::nullopt, false, std::move(why), {}}; }

std::string quotedPath(const std::string& file) { return inQuotes(withNativeSeparators(file)); }

// "the first at (x, y) (#rrggbb)"
std::string firstText(const pictures::UnknownColours& unknown) {
  return "the first at (" + std::to_string(unknown.x) + ", " + std::to_string(unknown.y) + ") (" +
         pictures::colourText(unknown.colour) + ")";
}

// Only the picture changed, so `raw` is the file as unpacked.
MemberReading fromPicture(const PictureRecord& record, const Bytes& raw, const Bytes& png, bool nearest) {
  const std::string named = "picture " + quotedPath(record.file);
  // A small file may declare a huge picture: its size is checked before
  // decoding, which then needs no more memory than the recorded picture.
  if (const std::optional<platform::PngHeader> header = platform::declaredHeader(png)) {
    // The test's 2 x 4 picture against a recorded 4 x 2 is refused here, before decoding. When no
    // header can be read, decoding goes ahead and reports its own error.
    if (auto why = pictures::sizeMismatch(header->width, header->height, record.size)) return refused(named + ": " + *why);
  }
  const platform::PngResult decoded = platform::decodePng(png);
  if (!decoded.picture) return refused(named + ": " + decoded.error);
  const platform::DecodedPng& picture = *decoded.picture;
  const pictures::PictureData data{picture.width, picture.height, picture.rgba, picture.palette, picture.indices};
  // Without an own palette, pixels are matched against the recorded palette; otherwise the
  // picture's palette is used at the place `ownPalette` gives. Both ways are given the unpacked
  // bytes as well.
  pictures::RawFromPicture made =
      record.ownPalette == pictures::PalettePlace::none
          ? pictures::rawFromPicture(data, record.palette, record.size, raw, nearest)
          : pictures::rawFromOwnPalettePicture(data, record.size, raw, record.ownPalette, nearest);
  if (!made.raw) {
    // The hint is added only when the refusal came from a colour in no palette entry.
    // `nearestWouldTake` lets the caller know that --nearest would have taken the picture.
    const std::string hint = made.unknown ? "; pack with --nearest to give such pixels the nearest palette colour" : "";
    MemberReading refusal = refused(named + ": " + made.refusal + hint);
    refusal.nearestWouldTake = made.unknown.has_value();
    return refusal;
  }
  std::string note = "taken from its edited " + named;
  if (made.madeNearest > 0) {
    note += ": " + std::to_string(made.madeNearest) + (made.madeNearest == 1 ? " pixel" : " pixels") +
            " given the nearest palette colour, " + firstText(*made.unknown);
  }
  if (made.roundedPaletteValues > 0) {
    note += ": " + std::to_string(made.roundedPaletteValues) +
            (made.roundedPaletteValues == 1 ? " palette value" : " palette values") +
            " rounded to 6 bits, the first in entry " + std::to_string(made.firstRoundedEntry);
  }
  // Compared by bytes, not by digest, so a picture saved afresh with the same pixels still counts
  // as unchanged even though its own file was edited.
  const bool unchanged = *made.raw == raw;
  return {std::move(made.raw), unchanged, {}, std::move(note), false, record.file};
}

// Only the twin changed, so `vga` is the file as unpacked.
MemberReading fromPaletteTwin(const PaletteTwinRecord& twin, const Bytes& vga, const Bytes& text) {
  const std::string named = "palette " + quotedPath(twin.file);
  pictures::PaletteFromTwin made = pictures::paletteFromTwin(text, vga);
  if (!made.vga) return refused(named + ": " + made.refusal);
  std::string note = "taken from its edited " + named;
  if (made.inexact > 0) {
    note += ": " + std::to_string(made.inexact) + (made.inexact == 1 ? " colour" : " colours") +
            " given the nearest 6-bit colour, the first at index " + std::to_string(made.firstInexact) + " (" +
            pictures::colourText(made.firstColour) + ")";
  }
  // As with pictures, a twin rewritten to the same 6-bit values leaves the member unchanged.
  const bool unchanged = *made.vga == vga;
  return {std::move(made.vga), unchanged, {}, std::move(note), false, twin.file};
}

std::string leftUnfinished(const std::string& kind, const std::string& file) {
  return kind + " " + quotedPath(file) + " was being written by an unpack that did not finish";
}

}  // namespace

MemberReading readMember(const fs::path& unpackedFolder, const ManifestMember& member, bool nearest,
                         const std::set<std::string>& unfinished) {
  CheckedFile raw = checkMemberFile(unpackedFolder, member, unfinished);
  if (!raw.bytes) return refused(std::move(raw.refusal));
  // The fifth field sets `unfinished`, so the caller can tell this from other refusals.
  if (raw.state == FileState::unfinished) return {std::nullopt, false, leftUnfinished("file", member.file), {}, true};
  // `written` means the raw digest matches what unpack recorded. Any other readable state counts
  // as a change.
  const bool rawUnchanged = raw.state == FileState::written;
  if (member.paletteTwin) {
    CheckedFile twin = checkPaletteTwin(unpackedFolder, *member.paletteTwin, unfinished);
    // A missing twin is not refused; it falls through as if unedited, and the member goes on to
    // its picture or its raw file.
    if (!twin.bytes && twin.state != FileState::missing) return refused(twin.refusal);
    if (twin.state == FileState::unfinished) {
      return {std::nullopt, false, leftUnfinished("palette", member.paletteTwin->file), {}, true};
    }
    if (twin.state == FileState::edited && !rawUnchanged) {
      return refused("file " + quotedPath(member.file) + " and its palette " + quotedPath(member.paletteTwin->file) +
                     " were both edited since unpack; put one of them back as it was");
    }
    // Only the twin changed, so the picture is never looked at in this case.
    if (twin.state == FileState::edited) return fromPaletteTwin(*member.paletteTwin, *raw.bytes, *twin.bytes);
  }
  if (!member.picture) return {std::move(raw.bytes), rawUnchanged, {}, {}};

  CheckedFile png = checkPicture(unpackedFolder, *member.picture, unfinished);
  // As with the twin, a missing picture is let through. Its digest is then passed as nothing, so
  // it counts as unedited.
  if (!png.bytes && png.state != FileState::missing) return refused(png.refusal);
  if (png.state == FileState::unfinished) {
    return {std::nullopt, false, leftUnfinished("picture", member.picture->file), {}, true};
  }
  if (png.editedOverWaiting) return refused(editedOverWaitingAdvice(unpackedFolder, member.picture->file));
  const bool pictureEdited = png.state == FileState::edited;
  // An unedited picture passes no digest, so memberSource can only choose between the raw file and
  // a conflict.
  const std::optional<std::string> pngSha256 = pictureEdited ? std::optional(png.sha256) : std::nullopt;
  // A conflict breaks out of the switch to the refusal below.
  switch (memberSource(member, raw.sha256, pngSha256)) {
    case MemberSource::file:
      return {std::move(raw.bytes), rawUnchanged, {}, {}};
    case MemberSource::picture:
      return fromPicture(*member.picture, *raw.bytes, *png.bytes, nearest);
    case MemberSource::conflict:
      break;
  }
  return refused("file " + quotedPath(member.file) + " and its picture " + quotedPath(member.picture->file) +
                 " were both edited since unpack; put one of them back as it was");
}

}  // namespace uakm
