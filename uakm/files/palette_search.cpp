/*
 * Finds palettes among inputs and names each one by its WHERE. searchPalettes walks the arguments,
 * reads each input on worker threads and gathers the results in input order. palettesIn turns one
 * read input into FoundPalette records: the whole file, whole members, and with `inside` those at
 * offsets. paletteAt goes the other way: it splits a WHERE into file, member and offset, reads
 * that one file and picks the record that matches. nearestPalette picks, for an input, the palette
 * whose folder holds it most closely.
 */
#include "uakm/files/palette_search.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>

#include "uakm/utilities/latin1_text.h"
#include "uakm/utilities/parallel_runner.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace {

// WHERE of a file or member, and of an offset inside it.
std::string whereOf(const InputFile& file, const std::string& member, std::optional<std::size_t> offset) {
  // The path as shown, so a WHERE carries the system's own separator, as the search test expects.
  std::string where = file.shownPath;
  if (!member.empty()) where.append(":").append(member);
  if (offset) where.append("@").append(std::to_string(*offset));
  return where;
}

FoundPalette foundAt(const InputFile& file, const std::string& member, const pictures::RecognisedPalette& palette,
                     std::optional<std::size_t> offset = std::nullopt) {
  std::string where = whereOf(file, member, offset);
  return {std::move(where), file.relativePath, member, offset, palette.form, palette.distinctColours, palette.colours};
}

void addPalettesInside(const InputFile& file, const std::string& member,
                       const std::vector<pictures::PaletteAt>& inside, std::vector<FoundPalette>& found) {
  for (const pictures::PaletteAt& palette : inside) found.push_back(foundAt(file, member, palette.palette, palette.offset));
}

// WHERE split into the file and member part and the offset after "@", when it ends so.
std::optional<std::pair<std::string, std::size_t>> splitOffset(const std::string& where) {
  const std::size_t at = where.rfind('@');
  // Refused when there is no '@', when nothing follows it, or when more than 18 characters follow
  // it. That limit keeps the decimal value inside a 64-bit size_t. For example, "x@1024" splits
  // into ("x", 1024), while "x@" and "x@1a" give nothing.
  if (at == std::string::npos || at + 1 == where.size() || where.size() - at > 19) return std::nullopt;
  std::size_t offset = 0;
  for (std::size_t i = at + 1; i < where.size(); ++i) {
    if (where[i] < '0' || where[i] > '9') return std::nullopt;
    offset = offset * 10 + static_cast<std::size_t>(where[i] - '0');
  }
  // Only the last '@' counts, so an '@' earlier in a path or member name stays in the first part.
  return std::make_pair(where.substr(0, at), offset);
}

// A member as WHERE names it: an entry archive's by its stored name, an AP
// archive's by its number, a code stream's content by nothing.
std::string memberWord(const Member& member) { return latin1ToUtf8(member.name); }

std::string folderOf(std::string_view relativePath) {
  const std::size_t slash = relativePath.rfind('/');
  // A path without '/' lies at the top, which is the empty folder.
  return slash == std::string_view::npos ? std::string() : std::string(relativePath.substr(0, slash));
}

// Whether `folder` is `inner` or a folder above it.
bool holds(const std::string& folder, const std::string& inner) {
  // The empty folder holds every path. Otherwise the path must be equal to the folder, or go on
  // past it with a '/': "a/b" holds "a/b/c" but not "a/bb".
  if (folder.empty()) return true;
  return inner == folder || (inner.size() > folder.size() && inner.starts_with(folder) && inner[folder.size()] == '/');
}

InputFile namedInput(const std::string& path) {
  // The input is named by exactly the text WHERE gave, so found->where and error messages repeat
  // the user's own path.
  return {pathFromUtf8(path), path, genericUtf8FromPath(pathFromUtf8(path).filename()), true};
}

bool isFile(const std::string& path) {
  std::error_code error;
  // The error_code overload keeps a failed check from throwing: anything unreadable counts as not
  // a file.
  return std::filesystem::is_regular_file(pathFromUtf8(path), error);
}

// The palette among `input`'s members (or the file itself) that `member`
// and `offset` name.
std::optional<FoundPalette> paletteOfMember(const InputFile& file, const ReadInput& input, const std::string& member,
                                            std::optional<std::size_t> offset, std::string& error) {
  // The whole input is searched again, and the record with the same member and offset is picked.
  // Without an offset the search at offsets is skipped. A palette that is a whole member has no
  // offset, so "DATA.AP:3@0" finds nothing.
  for (const FoundPalette& found : palettesIn(file, input, offset.has_value())) {
    if (found.member == member && found.offset == offset) return found;
  }
  // Each later assignment replaces the message before it: an unreadable file wins over "not a
  // palette", and a missing member wins over both. The archive hint is added only when neither a
  // member nor an offset was named, the input was read, and it is not a code stream.
  error = whereOf(file, member, offset) + ": not a palette";
  if (input.state == ReadInput::State::unreadable) error = file.shownPath + ": cannot be read: " + input.error;
  if (member.empty() && !offset && input.state == ReadInput::State::read && input.image.format != Format::stream) {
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

std::string memberWhere(std::string_view relativePath, Format format, std::string_view name) {
  // Formats that hold one member are named by the file alone, with no colon part.
  if (holdsOneMember(format)) return std::string(relativePath);
  return std::string(relativePath) + ":" + latin1ToUtf8(name);
}

bool looksForPalettesInside() {
  // A function-local static, so the environment is read once, at the first call; later changes to
  // the variable have no effect.
  static const bool looks = std::getenv("UAKM_BENCH_NO_PALETTE_OFFSETS") == nullptr;
  return looks;
}

std::vector<FoundPalette> palettesIn(const InputFile& file, const ReadInput& input, bool inside) {
  std::vector<FoundPalette> found;
  if (input.palette) found.push_back(foundAt(file, {}, *input.palette));
  if (inside) addPalettesInside(file, {}, input.palettesInside, found);
  // A palette file's one member is the file itself, found above.
  const bool noMembers = input.image.format == Format::dbe || input.image.format == Format::palette;
  // An input that was not fully read yields only its file-level palettes.
  if (input.state != ReadInput::State::read || noMembers) return found;
  const bool stream = input.image.format == Format::stream;
  for (const Member& member : input.image.members) {
    // A code stream's content has an empty member name, so its WHERE is the stream's path alone,
    // as with "CODE.LZW".
    const std::string name = stream ? std::string() : memberWord(member);
    // mayBePalette is a cheap first test. A member that passes it is only tried as a whole palette
    // and is not searched at offsets, even when recognition then fails.
    if (pictures::mayBePalette(member.content)) {
      if (const auto palette = pictures::recognisePalette(member.content)) found.push_back(foundAt(file, name, *palette));
    } else if (inside) {
      addPalettesInside(file, name, pictures::palettesWithin(member.content), found);
    }
  }
  return found;
}

PaletteSearch searchPalettes(const std::vector<std::string>& arguments, unsigned jobs) {
  const InputList inputs = collectInputs(arguments);
  PaletteSearch search{{}, inputs.errors};
  // The first callback runs per input index on up to `jobs` threads. The second receives the
  // results, and only it touches `search`, appending in input order as PaletteSearch promises.
  runInParallelInOrder<std::pair<std::vector<FoundPalette>, std::string>>(
      inputs.files.size(), jobs,
      [&](std::size_t index) {
        const InputFile& file = inputs.files[index];
        const bool inside = looksForPalettesInside();
        const ReadInput input = readInput(file, std::nullopt, inside);
        // Only unreadable inputs are reported. An input with no palettes adds nothing.
        const std::string error =
            input.state == ReadInput::State::unreadable ? file.shownPath + ": cannot be read: " + input.error : "";
        return std::make_pair(palettesIn(file, input, inside), error);
      },
      [&](std::pair<std::vector<FoundPalette>, std::string>& result) {
        for (FoundPalette& palette : result.first) search.palettes.push_back(std::move(palette));
        if (!result.second.empty()) search.errors.push_back(result.second);
      });
  return search;
}

namespace {

std::optional<FoundPalette> paletteAt(const std::string& where, std::optional<std::size_t> offset, std::string& error,
                                      bool& fileFound) {
  // A member's name may hold a colon itself: the longest path that is a file wins.
  for (std::size_t colon = where.size(); colon != std::string::npos; colon = where.rfind(':', colon - 1)) {
    const std::string path = where.substr(0, colon);
    // An empty path, from a WHERE that starts with ':', is never tried.
    if (!path.empty() && isFile(path)) {
      fileFound = true;
      const InputFile file = namedInput(path);
      return paletteOfMember(file, readInput(file, std::nullopt, offset.has_value()),
                             colon == where.size() ? std::string() : where.substr(colon + 1), offset, error);
    }
    if (colon == 0) break;
  }
  // Reached only when no prefix was a file, so fileFound stays false for the caller.
  error = where + ": no such file";
  return std::nullopt;
}

}  // namespace

std::optional<FoundPalette> paletteAt(const std::string& where, std::string& error) {
  bool fileFound = false;
  // The offset form is tried first. When no file was found under it, the whole WHERE, "@digits"
  // included, is tried again as a plain name with the error cleared, so a file named "pal@12" is
  // still found.
  if (const auto split = splitOffset(where)) {
    auto found = paletteAt(split->first, split->second, error, fileFound);
    // Else a file whose own name ends in "@" and digits.
    if (fileFound) return found;
    error.clear();
  }
  return paletteAt(where, std::nullopt, error, fileFound);
}

// Picks the palette whose folder holds the input's folder and has the longest name, which is the
// deepest. For "a/bb/pic.dbe", "a/b" does not hold "a/bb" but "a" does. Depth 0 is a top-level
// palette, which holds every input.
const FoundPalette* nearestPalette(const std::vector<FoundPalette>& found, std::string_view relativePath) {
  if (found.empty()) return nullptr;
  const std::string folder = folderOf(relativePath);
  const FoundPalette* nearest = nullptr;
  std::size_t nearestDepth = 0;
  for (const FoundPalette& palette : found) {
    const std::string paletteFolder = folderOf(palette.relativePath);
    if (!holds(paletteFolder, folder)) continue;
    // A strict '>' keeps the first of equally deep palettes, so ties go to the earlier one in
    // `found`.
    if (!nearest || paletteFolder.size() > nearestDepth) {
      nearest = &palette;
      nearestDepth = paletteFolder.size();
    }
  }
  // When no palette's folder holds the input, the first one found is used.
  return nearest ? nearest : &found.front();
}

}  // namespace uakm
