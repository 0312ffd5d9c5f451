// The palettes the page may choose from besides grey and a picture's own:
// those found in the folder, and palette files the user picked in the page.
// The page names one by its index here, never by a path, so no request can
// make the viewer read a file it did not offer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "uakm/files/palette_search.h"
#include "uakm/files/picture_change.h"

namespace uakm::viewer {

class PaletteChoices {
 public:
  PaletteChoices() = default;
  ~PaletteChoices();
  PaletteChoices(const PaletteChoices&) = delete;
  PaletteChoices& operator=(const PaletteChoices&) = delete;

  // {"palettes": [{"label", "palette"}]}: those found in `folder`, searched
  // again on each call, as the folder may have changed.
  nlohmann::json findIn(const std::filesystem::path& folder);

  struct Picked {
    std::optional<std::size_t> index;  // none when refused
    std::string palette;               // 1536 hexadecimal digits
    std::string error;
  };
  // A palette file the user picked in the page, by its bytes. It is kept as
  // it came in a folder of the viewer's own, so that Keep reads it exactly
  // as `uakm picture --palette FILE` would read the user's file.
  Picked addPicked(const std::string& name, std::span<const std::uint8_t> bytes);

  // From the page's {"kind": "grey"|"found"|"picked", "index"}; none when it
  // names nothing offered. "own" keeps the recorded palette: nothing.
  std::optional<std::optional<PaletteChoice>> choiceFrom(const nlohmann::json& palette) const;

 private:
  std::vector<FoundPalette> found_;
  std::vector<std::filesystem::path> picked_;
  std::filesystem::path pickedFolder_;
};

}  // namespace uakm::viewer
