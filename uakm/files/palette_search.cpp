#include "uakm/files/palette_search.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "uakm/utilities/latin1_text.h"
#include "uakm/utilities/parallel_runner.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace {

FoundPalette foundAt(const InputFile& file, const std::string& member, const pictures::RecognisedPalette& palette) {
  return {member.empty() ? file.shownPath : file.shownPath + ":" + member,
          file.relativePath,
          member,
          palette.form,
          palette.distinctColours,
          palette.colours};
}

// A member as WHERE names it: an entry archive's by its stored name, an AP
// archive's by its number, a code stream's content by nothing.
std::string memberWord(const Member& member) { return latin1ToUtf8(member.name); }

std::string folderOf(std::string_view relativePath) {
  const std::size_t slash = relativePath.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(relativePath.substr(0, slash));
}

// Whether `folder` is `inner` or a folder above it.
bool holds(const std::string& folder, const std::string& inner) {
  if (folder.empty()) return true;
  return inner == folder || (inner.size() > folder.size() && inner.starts_with(folder) && inner[folder.size()] == '/');
}

InputFile namedInput(const std::string& path) {
  return {pathFromUtf8(path), path, genericUtf8FromPath(pathFromUtf8(path).filename()), true};
}

bool isFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(pathFromUtf8(path), error);
}

// The palette among `input`'s members (or the file itself) that `member` names.
std::optional<FoundPalette> paletteOfMember(const InputFile& file, const ReadInput& input, const std::string& member,
                                            std::string& error) {
  for (const FoundPalette& found : palettesIn(file, input)) {
    if (found.member == member) return found;
  }
  error = file.shownPath + (member.empty() ? "" : ":" + member) + ": not a palette";
  if (input.state == ReadInput::State::unreadable) error = file.shownPath + ": cannot be read: " + input.error;
  if (member.empty() && input.state == ReadInput::State::read && input.image.format != Format::stream) {
    error += " (an archive: name one of its members after a colon)";
  }
  if (!member.empty()) {
    bool exists = false;
    for (const Member& each : input.image.members) exists = exists || memberWord(each) == member;
    if (!exists) error = file.shownPath + ": no member " + member;
  }
  return std::nullopt;
}

}  // namespace

std::vector<FoundPalette> palettesIn(const InputFile& file, const ReadInput& input) {
  std::vector<FoundPalette> found;
  if (input.palette) found.push_back(foundAt(file, {}, *input.palette));
  if (input.state != ReadInput::State::read || input.image.format == Format::dbe) return found;
  const bool stream = input.image.format == Format::stream;
  for (const Member& member : input.image.members) {
    if (!pictures::mayBePalette(member.content)) continue;
    if (const auto palette = pictures::recognisePalette(member.content)) {
      found.push_back(foundAt(file, stream ? std::string() : memberWord(member), *palette));
    }
  }
  return found;
}

PaletteSearch searchPalettes(const std::vector<std::string>& arguments, unsigned jobs) {
  const InputList inputs = collectInputs(arguments);
  PaletteSearch search{{}, inputs.errors};
  runInParallelInOrder<std::pair<std::vector<FoundPalette>, std::string>>(
      inputs.files.size(), jobs,
      [&](std::size_t index) {
        const InputFile& file = inputs.files[index];
        const ReadInput input = readInput(file, std::nullopt);
        const std::string error =
            input.state == ReadInput::State::unreadable ? file.shownPath + ": cannot be read: " + input.error : "";
        return std::make_pair(palettesIn(file, input), error);
      },
      [&](std::pair<std::vector<FoundPalette>, std::string>& result) {
        for (FoundPalette& palette : result.first) search.palettes.push_back(std::move(palette));
        if (!result.second.empty()) search.errors.push_back(result.second);
      });
  return search;
}

std::optional<FoundPalette> paletteAt(const std::string& where, std::string& error) {
  // A member's name may hold a colon itself: the longest path that is a file wins.
  for (std::size_t colon = where.size(); colon != std::string::npos; colon = where.rfind(':', colon - 1)) {
    const std::string path = where.substr(0, colon);
    if (!path.empty() && isFile(path)) {
      const InputFile file = namedInput(path);
      return paletteOfMember(file, readInput(file, std::nullopt),
                             colon == where.size() ? std::string() : where.substr(colon + 1), error);
    }
    if (colon == 0) break;
  }
  error = where + ": no such file";
  return std::nullopt;
}

const FoundPalette* nearestPalette(const std::vector<FoundPalette>& found, std::string_view relativePath) {
  if (found.empty()) return nullptr;
  const std::string folder = folderOf(relativePath);
  const FoundPalette* nearest = nullptr;
  std::size_t nearestDepth = 0;
  for (const FoundPalette& palette : found) {
    const std::string paletteFolder = folderOf(palette.relativePath);
    if (!holds(paletteFolder, folder)) continue;
    if (!nearest || paletteFolder.size() > nearestDepth) {
      nearest = &palette;
      nearestDepth = paletteFolder.size();
    }
  }
  return nearest ? nearest : &found.front();
}

}  // namespace uakm
