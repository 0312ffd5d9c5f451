#include "uakm/viewer/palette_choices.h"

#include <random>
#include <system_error>

#include "uakm/files/palette_loading.h"
#include "uakm/files/safe_name.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm::viewer {

namespace fs = std::filesystem;

namespace {

// The file's name alone, made safe; never a path.
std::string pickedName(std::size_t index, const std::string& name) {
  const std::string safe = safeMemberName(name.substr(name.find_last_of("/\\") + 1));
  return std::to_string(index) + "-" + (safe.empty() ? std::string("palette") : safe);
}

// The path as the user reaches it, from the viewed folder's parent.
std::string labelOf(const FoundPalette& found, const fs::path& folder) {
  const std::string prefix = genericUtf8FromPath(folder.parent_path());
  return found.where.starts_with(prefix + "/") ? found.where.substr(prefix.size() + 1) : found.where;
}

}  // namespace

PaletteChoices::~PaletteChoices() {
  if (pickedFolder_.empty()) return;
  std::error_code ignored;
  fs::remove_all(pickedFolder_, ignored);
}

nlohmann::json PaletteChoices::findIn(const fs::path& folder) {
  found_ = searchPalettes({genericUtf8FromPath(folder)}).palettes;
  nlohmann::json palettes = nlohmann::json::array();
  for (const FoundPalette& found : found_) {
    palettes.push_back({{"label", labelOf(found, folder)}, {"palette", pictures::paletteToHex(found.colours)}});
  }
  return {{"palettes", std::move(palettes)}};
}

PaletteChoices::Picked PaletteChoices::addPicked(const std::string& name, std::span<const std::uint8_t> bytes) {
  const pictures::PaletteRead read = readPaletteBytes(bytes);
  if (!read.palette) return {std::nullopt, {}, "not a palette: " + read.error};
  std::error_code error;
  if (pickedFolder_.empty()) {
    fs::path folder = fs::temp_directory_path(error) / ("uakm-view-" + std::to_string(std::random_device()()));
    if (error || !fs::create_directories(folder, error)) return {std::nullopt, {}, "cannot keep it: " + error.message()};
    pickedFolder_ = std::move(folder);
  }
  const fs::path file = pickedFolder_ / pathFromUtf8(pickedName(picked_.size(), name));
  if (const auto failure = writeWholeFile(file, bytes, false)) return {std::nullopt, {}, "cannot keep it: " + *failure};
  picked_.push_back(file);
  return {picked_.size() - 1, pictures::paletteToHex(*read.palette), {}};
}

std::optional<std::optional<PaletteChoice>> PaletteChoices::choiceFrom(const nlohmann::json& palette) const {
  if (!palette.is_object() || !palette.contains("kind") || !palette["kind"].is_string()) return std::nullopt;
  const std::string kind = palette["kind"];
  if (kind == "own") return std::optional<PaletteChoice>();
  if (kind == "grey") return std::optional<PaletteChoice>(PaletteChoice{PaletteChoice::Kind::grey, {}});
  if (!palette.contains("index") || !palette["index"].is_number_unsigned()) return std::nullopt;
  const std::size_t index = palette["index"];
  if (kind == "found" && index < found_.size()) {
    return std::optional<PaletteChoice>(PaletteChoice{PaletteChoice::Kind::found, found_[index].where});
  }
  if (kind == "picked" && index < picked_.size()) {
    return std::optional<PaletteChoice>(PaletteChoice{PaletteChoice::Kind::file, utf8FromPath(picked_[index])});
  }
  return std::nullopt;
}

}  // namespace uakm::viewer
