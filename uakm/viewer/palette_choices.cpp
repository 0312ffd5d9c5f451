/*
 * Keeps what the page may choose a palette from, under one mutex: palettes found by walking viewed
 * folders, collected in offered_ by their where and never dropped, and palette files the page
 * handed over, written to a private folder and known by index. choiceFrom accepts only an offered
 * where or a kept index, so a request can name nothing else.
 */
#include "uakm/viewer/palette_choices.h"

#include <algorithm>

#include "uakm/utilities/utf8_path.h"
#include "uakm/viewer/folder_path.h"

namespace uakm::viewer {

namespace fs = std::filesystem;

namespace {

// Its file, reached as the walk of the folder named it, lies in the folder.
bool liesInFolder(const FoundPalette& found, const ViewedFolder& folder) {
  // relativePath is taken from the parent of the given folder here, whereas the nearest paths in
  // findIn are joined to the folder itself.
  const fs::path file = pathFromUtf8(folder.given).parent_path() / pathFromUtf8(found.relativePath);
  return staysInFolder(folder.canonical, file).has_value();
}

nlohmann::json paletteJson(const FoundPalette& found) {
  return {{"where", found.where}, {"palette", pictures::paletteToHex(found.colours)}};
}

// Where the page's tree shows it: its file's path in the folder, and the
// member and offset inside that file when it is not all of it.
void addPlace(nlohmann::json& json, const FoundPalette& found, const FolderPalettes& palettes) {
  const auto path = palettes.pathInFolder.find(found.relativePath);
  if (path == palettes.pathInFolder.end()) return;
  json["path"] = path->second;
  if (!found.member.empty()) json["member"] = found.member;
  if (found.offset) json["offset"] = *found.offset;
}

}  // namespace

nlohmann::json PaletteChoices::findIn(const ViewedFolder& folder) {
  FolderPalettes inFolder = folderPalettes(folder.given);
  std::vector<FoundPalette> found = std::move(inFolder.found);
  std::erase_if(found, [&folder](const FoundPalette& palette) { return !liesInFolder(palette, folder); });
  nlohmann::json palettes = nlohmann::json::array();
  std::vector<std::string> wheres;
  nlohmann::json nearest = nlohmann::json::object();
  for (const auto& [path, where] : inFolder.nearest) {
    const bool shown = staysInFolder(folder.canonical, pathFromUtf8(folder.given) / pathFromUtf8(path)).has_value();
    // Worked out before the loop below moves the found palettes into offered_; only a file that
    // stays inside and a palette that passed the filter are named.
    if (shown && std::ranges::find(found, where, &FoundPalette::where) != found.end()) nearest[path] = where;
  }
  // Taken only after the walk, so the slow folderPalettes call holds no lock.
  const std::lock_guard lock(mutex_);
  for (FoundPalette& palette : found) {
    palettes.push_back(paletteJson(palette));
    addPlace(palettes.back(), palette, inFolder);
    wheres.push_back(palette.where);
    const auto known = std::ranges::find(offered_, palette.where, &FoundPalette::where);
    if (known == offered_.end()) {
      offered_.push_back(std::move(palette));
    } else {
      *known = std::move(palette);
    }
  }
  for (const FoundPalette& earlier : offered_) {
    // Palettes offered by earlier walks but not found now are still listed, after this folder's
    // and without a place.
    if (std::ranges::find(wheres, earlier.where) == wheres.end()) palettes.push_back(paletteJson(earlier));
  }
  return {{"palettes", std::move(palettes)}, {"nearest", std::move(nearest)}};
}

PaletteChoices::Picked PaletteChoices::addPicked(std::span<const std::uint8_t> bytes) {
  const pictures::PaletteRead read = paletteFromBytes(bytes);
  if (!read.palette) return {std::nullopt, {}, "not a palette: " + read.error};
  const std::lock_guard lock(mutex_);
  std::string error;
  // The private folder is made on the first pick and reused after.
  if (!pickedFolder_) pickedFolder_ = platform::PrivateFolder::create("uakm-view-", error);
  if (!pickedFolder_) return {std::nullopt, {}, "cannot keep it: " + error};
  const std::string content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Named by its number alone: a name from the page is never a path here.
  const std::optional<fs::path> file = pickedFolder_->write(std::to_string(picked_.size()) + ".pal", content, error);
  if (!file) return {std::nullopt, {}, "cannot keep it: " + error};
  picked_.push_back(*file);
  // The file was named by picked_.size() before the push, so this index names it: the first pick
  // is 0.pal, index 0.
  return {picked_.size() - 1, pictures::paletteToHex(*read.palette), {}};
}

std::optional<std::optional<PaletteChoice>> PaletteChoices::choiceFrom(const nlohmann::json& palette) const {
  if (!palette.is_object() || !palette.contains("kind") || !palette["kind"].is_string()) return std::nullopt;
  const std::string kind = palette["kind"];
  // An outer nullopt means refused; an engaged but empty inner value means the picture keeps its
  // own palette.
  if (kind == "own") return std::optional<PaletteChoice>();
  if (kind == "grey") return std::optional<PaletteChoice>(PaletteChoice{PaletteChoice::Kind::grey, {}});
  const std::lock_guard lock(mutex_);
  if (kind == "found" && palette.contains("where") && palette["where"].is_string()) {
    const std::string where = palette["where"];
    // Only a where already offered by findIn is accepted.
    if (std::ranges::find(offered_, where, &FoundPalette::where) == offered_.end()) return std::nullopt;
    return std::optional<PaletteChoice>(PaletteChoice{PaletteChoice::Kind::found, where});
  }
  // A negative or fractional index fails is_number_unsigned and is refused.
  if (kind == "picked" && palette.contains("index") && palette["index"].is_number_unsigned()) {
    const std::size_t index = palette["index"];
    if (index >= picked_.size()) return std::nullopt;
    return std::optional<PaletteChoice>(PaletteChoice{PaletteChoice::Kind::file, utf8FromPath(picked_[index])});
  }
  return std::nullopt;
}

}  // namespace uakm::viewer
