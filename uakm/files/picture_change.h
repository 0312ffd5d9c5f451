// One picture of a folder made by `uakm unpack --pictures`, laid out again
// with another width or palette: its PNG written anew from the RAW file
// (which stays as it is) and its record in the manifest changed to match.
// What `uakm picture` does for each PNG, and what the viewer calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uakm/core/layout.h"
#include "uakm/files/file_state.h"
#include "uakm/manifest/picture_record.h"

namespace uakm {

// --palette FILE|grey|found:WHERE
struct PaletteChoice {
  enum class Kind { file, grey, found };
  Kind kind = Kind::grey;
  std::string value;  // the FILE, or the WHERE; empty for grey

  // "grey", "found:WHERE", anything else a FILE.
  static PaletteChoice fromText(std::string_view text);
};

// What to change; what is not given stays as recorded.
struct PictureChoice {
  std::optional<std::uint32_t> width;
  std::optional<PaletteChoice> palette;
  // Whether the picture's RAW file, where the manifest puts it, may be
  // read; the viewer lets no link lead it out of the folder. Any, unset.
  std::function<bool(const std::filesystem::path&)> mayRead;
};

struct PictureChange {
  bool changed = false;  // the PNG and the manifest were replaced
  // When refused: why, naming the PNG ("DIR/PIC.DBE.png: edited since it was
  // written (...)"); else what it is now ("DIR/PIC.DBE.png: 320 x 200
  // (given), palette found:game/DATA.AP:3").
  std::string message;
  std::optional<PictureRecord> record;  // the new record, when changed
};

// The picture whose PNG is at `png`: the manifest is the nearest
// uakm-manifest.json in the folders above it.
PictureChange changePicture(const std::filesystem::path& png, const PictureChoice& choice);

// The same, for the picture recorded as `pictureFile` (relative to
// `manifestFolder`, "/" between components, as the record names it).
PictureChange changePicture(const std::filesystem::path& manifestFolder, const std::string& pictureFile,
                            const PictureChoice& choice);

// The pictures recorded as `pictureFiles`, each laid out again with the one
// choice, under one lock and with one change of the manifest for them all:
// every new PNG waits beside its old one, the manifest records them all,
// then each takes its place. A picture refused is left as it was; the
// others change. One PictureChange for each, in their order.
std::vector<PictureChange> changePictures(const std::filesystem::path& manifestFolder,
                                          const std::vector<std::string>& pictureFiles, const PictureChoice& choice);

// The pictures whose PNGs are at `pngs`, as changePicture each, with one
// change of the manifest for those that share one: what `uakm picture`
// does with several PNGs.
std::vector<PictureChange> changePictures(const std::vector<std::filesystem::path>& pngs, const PictureChoice& choice);

// After a change of the picture at `png` was cut short and its new PNG
// waits beside it (see file_state.h): the record goes back to the layout
// the change replaced and the waiting PNG is removed, so that an edit made
// meanwhile of the PNG in place is packed as the edit it is.
PictureChange keepEarlierLayout(const std::filesystem::path& png);

struct PicturePreview {
  std::optional<Bytes> png;  // none when refused
  std::string message;       // why, when refused
  std::optional<PictureRecord> record;
};

// What changePicture would write, made in memory; nothing is written.
PicturePreview previewPicture(const std::filesystem::path& manifestFolder, const std::string& pictureFile,
                              const PictureChoice& choice);

}  // namespace uakm
