/*
 * Makes the PNG pictures of an unpack run's DBE files once every input has been read. prepare
 * loads a --palette first. readChoices takes the per-picture choices from the folder's old
 * manifest, and notePalettes gathers the palettes found among the inputs. make then draws each
 * waiting picture in parallel, taking its size from sizeOf and its colours from lookOf.
 * paletteLines sums up which palette sources were used. makeOne is const and only reads given_,
 * choices_ and found_, and make fills used_ only after the parallel part is over.
 */
#include "uakm/commands/unpack_pictures.h"

#include <algorithm>

#include "uakm/console/console_output.h"
#include "uakm/console/wording.h"
#include "uakm/files/file_state.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/palette_loading.h"
#include "uakm/files/picture_output.h"
#include "uakm/files/unpacked_palettes.h"
#include "uakm/manifest/manifest.h"
#include "uakm/utilities/parallel_runner.h"

namespace uakm {

namespace {

// Compared before any file is loaded, so this exact --palette value always means the grey ramp and
// never a file of that name.
constexpr std::string_view kGrey = "grey";

// The pictures of the old manifest that were chosen one by one.
std::map<std::string, PictureRecord> choicesIn(const std::filesystem::path& folder) {
  std::map<std::string, PictureRecord> choices;
  for (const ManifestInput& input : recordedInputs(folder)) {
    for (const ManifestMember& member : input.members) {
      const auto& picture = member.picture;
      // Either mark keeps the whole record: a size that was given, or a palette source marked
      // chosen.
      const bool chosen = picture && (picture->size.source == pictures::SizeSource::given ||
                                      (picture->paletteSource && picture->paletteSource->chosen));
      // emplace leaves the first record in place if a later input names the same PNG.
      if (chosen) choices.emplace(picture->file, *picture);
    }
  }
  return choices;
}

}  // namespace

// Only references are kept, so the options and the output folder must outlive this object.
UnpackPictures::UnpackPictures(const UnpackOptions& options, const OutputFolder& output)
    : options_(options), output_(output) {}

bool UnpackPictures::prepare() {
  if (options_.paletteFile == kGrey) {
    given_ = Look{pictures::greyRamp(), {PaletteSource::Kind::grey, {}, false}};
  } else if (options_.paletteFile) {
    // On a refused file the loader's reason goes to standard error and false is returned, leaving
    // given_ empty.
    const LoadedPalette loaded = loadPaletteFile(*options_.paletteFile);
    if (!loaded.palette) {
      console().err(loaded.error);
      return false;
    }
    given_ = Look{*loaded.palette, {PaletteSource::Kind::given, *options_.paletteFile, false}};
  }
  return true;
}

void UnpackPictures::readChoices() {
  // With both --width and --palette, neither sizeOf nor lookOf would consult a choice, so the
  // manifest is not read at all.
  if (!options_.width || !given_) choices_ = choicesIn(output_.path());
}

void UnpackPictures::notePalettes(std::vector<FoundPalette> palettes, bool keptEdits) {
  for (FoundPalette& palette : palettes) {
    // Its input was left as the folder holds it, an edited palette twin
    // perhaps: the pictures show the colours there.
    if (keptEdits) {
      // The colours now in the output folder's unpacked palette replace the ones read from the
      // input, but only when that palette can be read and holds colours.
      const std::optional<UnpackedPalette> now = unpackedPaletteAt(output_.path(), palette.where);
      if (now && now->colours) palette.colours = *now->colours;
    }
    found_.push_back(std::move(palette));
  }
}

pictures::PictureSize UnpackPictures::sizeOf(const std::string& pictureFile, std::span<const std::uint8_t> pixels,
                                             const Bytes& header) const {
  // A size given in the old manifest is reused only without --width, and only while its rawSize
  // still equals the pixel bytes now present. Otherwise the size is worked out from the pixels,
  // the DBE header's hint and any --width.
  if (!options_.width) {
    const auto chosen = choices_.find(pictureFile);
    if (chosen != choices_.end() && chosen->second.size.source == pictures::SizeSource::given &&
        chosen->second.size.rawSize() == pixels.size()) {
      return chosen->second.size;
    }
  }
  return pictures::findPictureSize(pixels, header, options_.width);
}

UnpackPictures::Look UnpackPictures::lookOf(const std::string& pictureFile, const std::string& relativePath) const {
  // Precedence: --palette first, then a palette chosen for this picture, then the found palette
  // nearest to relativePath, and the grey ramp last.
  if (given_) return *given_;
  const auto chosen = choices_.find(pictureFile);
  if (chosen != choices_.end() && chosen->second.paletteSource && chosen->second.paletteSource->chosen) {
    // A palette chosen among the game's files shows its colours of now.
    const PaletteSource& source = *chosen->second.paletteSource;
    // Only a source of the found kind can match one of this run's palettes, by location. A match
    // gives its colours of now, including edits kept by notePalettes. No match falls back to the
    // colours recorded in the manifest.
    const auto same = std::ranges::find_if(found_, [&](const FoundPalette& found) {
      return source.kind == PaletteSource::Kind::found && found.where == source.where;
    });
    return {same == found_.end() ? chosen->second.palette : same->colours, source};
  }
  // A null result falls through to the grey ramp.
  if (const FoundPalette* nearest = nearestPalette(found_, relativePath)) {
    return {nearest->colours, {PaletteSource::Kind::found, nearest->where, false}};
  }
  return {pictures::greyRamp(), {PaletteSource::Kind::grey, {}, false}};
}

MadePictures UnpackPictures::makeOne(const WaitingPictures& waiting) const {
  MadePictures made;
  // There is one slot per member, left empty for a picture not written, so the slots line up with
  // rawFiles and pictureFiles.
  made.records.resize(waiting.pictureFiles.size());
  for (std::size_t i = 0; i < waiting.pictureFiles.size(); ++i) {
    const std::string& file = waiting.pictureFiles[i];
    std::string error;
    const std::optional<Bytes> raw = readWholeFile(output_.target(waiting.rawFiles[i]), error);
    if (!raw) {
      made.warnings.push_back(waiting.shownPath + ": no picture written: " + output_.shown(waiting.rawFiles[i]) +
                              " cannot be read back: " + error);
      // A failure becomes a warning, and the loop moves on to the next member.
      continue;
    }
    // A RAW file carrying its own palette is drawn with it, and lookOf is never consulted. The
    // split-off pixels serve only to choose the size.
    const pictures::PalettePlace own = pictures::findOwnPalette(*raw, waiting.header);
    const auto pixels = pictures::splitRaw(*raw, own).pixels;
    MadePicture picture = [&] {
      if (own != pictures::PalettePlace::none) {
        return drawOwnPalettePicture(*raw, sizeOf(file, pixels, waiting.header), own, file);
      }
      const Look look = lookOf(file, waiting.relativePath);
      return drawPicture(*raw, sizeOf(file, pixels, waiting.header), look.palette, look.source, file);
    }();
    if (!picture.png) {
      made.warnings.push_back(waiting.shownPath + ": no picture written: " + picture.error);
    } else if (const auto failure = output_.write(file, *picture.png)) {
      made.warnings.push_back(waiting.shownPath + ": cannot write " + output_.shown(file) + ": " + *failure);
    } else {
      made.records[i] = std::move(picture.record);
    }
  }
  return made;
}

std::vector<MadePictures> UnpackPictures::make(const std::vector<WaitingPictures>& waiting, unsigned jobs) {
  std::vector<MadePictures> made(waiting.size());
  // Each index writes only its own slot of `made`, so no two threads share a slot.
  runInParallel(waiting.size(), jobs, [&](std::size_t index) { made[index] = makeOne(waiting[index]); });
  // used_ is filled on this thread afterwards, in input and member order, so the counts do not
  // depend on thread timing.
  for (const MadePictures& each : made) {
    for (const auto& record : each.records) {
      // Pictures that were not written, or that have no palette source, are not counted.
      if (record && record->paletteSource) used_.push_back(paletteSourceText(*record->paletteSource));
    }
  }
  return made;
}

std::vector<std::string> UnpackPictures::paletteLines() const {
  std::vector<std::string> lines;
  const std::string own = paletteSourceText({PaletteSource::Kind::own, {}, false});
  // With --palette, only the pictures that kept their own palette are reported, e.g. "--palette
  // not used for 2 pictures that have palettes of their own".
  if (given_) {
    const auto owning = static_cast<std::size_t>(std::ranges::count(used_, own));
    if (owning > 0) {
      lines.push_back("--palette not used for " + counted(owning, "picture") +
                      (owning == 1 ? " that has a palette of its own" : " that have palettes of their own"));
    }
    return lines;
  }
  if (found_.empty()) return lines;
  // order keeps each source once, at its first use. For example, used_ {A, B, A} gives "palette A
  // for 2 pictures" and then "palette B for 1 picture".
  std::vector<std::string> order;
  for (const std::string& source : used_) {
    if (std::ranges::find(order, source) == order.end()) order.push_back(source);
  }
  for (const std::string& source : order) {
    lines.push_back("palette " + source + " for " +
                    counted(static_cast<std::size_t>(std::ranges::count(used_, source)), "picture"));
  }
  return lines;
}

}  // namespace uakm
