// The palettes the page may choose from besides grey and a picture's own:
// those found in the folder, and palette files the user picked in the page.
// The page names a found palette by its WHERE, as `--palette found:WHERE`
// takes it, and a picked one by the number it was given; never by a path of
// its own, so no request can make the viewer read a file it did not offer.
// What was offered once stays offered: a name never comes to mean another.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/private_folder.h"
#include "uakm/commands/folder_palettes.h"
#include "uakm/commands/picture_command.h"

namespace uakm::viewer {

// The folder being viewed: as the command line named it, which is what a
// palette's WHERE starts with, and where it is.
struct ViewedFolder {
  std::string given;               // UTF-8, "/" between components
  std::filesystem::path canonical;
};

class PaletteChoices {
 public:
  // {"palettes": [{"where", "palette", "path", "member",
  // "offset"}], "nearest": {PATH: WHERE}}: those found in `folder`,
  // searched again on each call as the folder may have changed, then those
  // offered before and found no more (the game's, after unpacking beside
  // it). A palette reached through a link out of the folder is not offered.
  // "path" is the found palette's file in the folder ("member" and "offset"
  // only when it is not all of it); "nearest" names, for each file of the
  // folder, the palette unpack would draw its pictures in.
  nlohmann::json findIn(const ViewedFolder& folder);

  struct Picked {
    std::optional<std::size_t> index;  // none when refused
    std::string palette;               // 1536 hexadecimal digits
    std::string error;
  };
  // A palette file the user picked in the page, by its bytes. It is kept as
  // it came in a private folder of the viewer's own, so that Keep reads it
  // exactly as `uakm picture --palette FILE` would read the user's file.
  Picked addPicked(std::span<const std::uint8_t> bytes);

  // From the page's {"kind": "grey"|"own"|"found"|"picked", "where" for
  // found, "index" for picked}; none when it names nothing offered. "own"
  // keeps the recorded palette: nothing.
  std::optional<std::optional<PaletteChoice>> choiceFrom(const nlohmann::json& palette) const;

 private:
  mutable std::mutex mutex_;
  std::vector<FoundPalette> offered_;  // in the order first offered
  std::vector<std::filesystem::path> picked_;
  std::unique_ptr<platform::PrivateFolder> pickedFolder_;
};

}  // namespace uakm::viewer
