#include "uakm/files/member_reading.h"

#include <system_error>

#include "platform/png_image.h"
#include "platform/sha256.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/picture_change.h"
#include "uakm/manifest/inside_path.h"
#include "uakm/manifest/member_source.h"
#include "uakm/pictures/raw_from_picture.h"
#include "uakm/utilities/ascii_text.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

MemberReading refused(std::string why) { return {std::nullopt, false, std::move(why), {}}; }

std::string quotedPath(const std::string& file) { return inQuotes(withNativeSeparators(file)); }

struct NamedFile {
  std::optional<Bytes> bytes;  // none when missing or refused
  bool missing = false;
  std::string refusal;
};

// `kind` and `file` name it in refusals: "picture \"a.png\" is missing".
NamedFile readNamedFile(const fs::path& folder, const std::string& kind, const std::string& file) {
  const std::string named = kind + " " + quotedPath(file);
  if (const auto why = whyOutside(file)) {
    return {std::nullopt, false, named + " leads outside " + utf8FromPath(folder) + " (" + *why + ")"};
  }
  const fs::path location = folder / pathFromUtf8(file);
  std::error_code error;
  const fs::file_status status = fs::status(location, error);
  if (!fs::exists(status)) return {std::nullopt, true, named + " is missing"};
  if (!fs::is_regular_file(status)) return {std::nullopt, false, named + " is not a regular file"};
  std::string readError;
  std::optional<Bytes> bytes = readWholeFile(location, readError);
  if (!bytes) return {std::nullopt, false, named + " cannot be read: " + readError};
  return {std::move(bytes), false, {}};
}

// "the first at (x, y) (#rrggbb)"
std::string firstText(const pictures::UnknownColours& unknown) {
  return "the first at (" + std::to_string(unknown.x) + ", " + std::to_string(unknown.y) + ") (" +
         pictures::colourText(unknown.colour) + ")";
}

// Only the picture changed, so `raw` is the file as unpacked.
MemberReading fromPicture(const PictureRecord& record, const Bytes& raw, const Bytes& png, bool nearest) {
  const std::string named = "picture " + quotedPath(record.file);
  const platform::PngResult decoded = platform::decodePng(png);
  if (!decoded.picture) return refused(named + ": " + decoded.error);
  const platform::DecodedPng& picture = *decoded.picture;
  const pictures::PictureData data{picture.width, picture.height, picture.rgba, picture.palette, picture.indices};
  pictures::RawFromPicture made = pictures::rawFromPicture(data, record.palette, record.size, raw, nearest);
  if (!made.raw) {
    const std::string hint = made.unknown ? "; pack with --nearest to give such pixels the nearest palette colour" : "";
    return refused(named + ": " + made.refusal + hint);
  }
  std::string note = "taken from its edited " + named;
  if (made.madeNearest > 0) {
    note += ": " + std::to_string(made.madeNearest) + (made.madeNearest == 1 ? " pixel" : " pixels") +
            " given the nearest palette colour, " + firstText(*made.unknown);
  }
  const bool unchanged = *made.raw == raw;
  return {std::move(made.raw), unchanged, {}, std::move(note)};
}

}  // namespace

MemberReading readMember(const fs::path& unpackedFolder, const ManifestMember& member, bool nearest) {
  NamedFile raw = readNamedFile(unpackedFolder, "file", member.file);
  if (!raw.bytes) return refused(std::move(raw.refusal));
  const std::string rawSha256 = platform::sha256Hex(*raw.bytes);
  const bool rawUnchanged = member.sha256 == rawSha256;
  if (!member.picture) return {std::move(raw.bytes), rawUnchanged, {}, {}};

  NamedFile png = readNamedFile(unpackedFolder, "picture", member.picture->file);
  if (!png.bytes && !png.missing) return refused(png.refusal);
  std::optional<std::string> pngSha256 = png.bytes ? std::optional(platform::sha256Hex(*png.bytes)) : std::nullopt;
  if (pngSha256 != member.picture->sha256) {
    // A change by `uakm picture` cut short after its manifest was written.
    NamedFile pending =
        readNamedFile(unpackedFolder, "picture", member.picture->file + std::string(kPendingPictureSuffix));
    if (pending.bytes && platform::sha256Hex(*pending.bytes) == member.picture->sha256) {
      png = std::move(pending);
      pngSha256 = member.picture->sha256;
    }
  }
  switch (memberSource(member, rawSha256, pngSha256)) {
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
