/*
 * Derives output names from input names by appending fixed suffixes, and finds inputs whose
 * outputs would collide. MemberPaths hands out member paths that are unique without regard to
 * ASCII case, adding "~N" before the extension. Each claim records the file and its folders, so
 * later claims depend on earlier ones and the order of calls matters.
 */
#include "uakm/files/output_naming.h"

#include <algorithm>

#include "formats/ap_member_name.h"
#include "uakm/utilities/ascii_text.h"

namespace uakm {

namespace {

constexpr std::string_view kUnpackedSuffix = ".unpacked";
constexpr std::string_view kRawSuffix = ".raw";
constexpr std::string_view kPackedSuffix = ".packed";
constexpr std::string_view kPaletteSuffix = ".palette";
constexpr std::string_view kPaletteTwinSuffix = ".gpl";

// "dir/stem.ext" with "~N" put in front of the extension; a name whose only
// dot leads it has no extension.
std::string variant(const std::string& path, unsigned number) {
  // With no slash, rfind returns npos and adding 1 wraps to 0. For example, "a/b.c" gives
  // "a/b~2.c", ".hidden" gives ".hidden~2", and "d.x/name" gives "d.x/name~2", because that dot
  // lies before the name.
  const std::size_t nameStart = path.rfind('/') + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  return path.substr(0, dot) + "~" + std::to_string(number) + path.substr(dot);
}

std::vector<std::string> foldersOf(const std::string& path) {
  std::vector<std::string> folders;
  // "a/b/c" gives "a" and "a/b"; the last component is never included.
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    folders.push_back(path.substr(0, slash));
  }
  return folders;
}

}  // namespace

// A dbe input gets ".raw", a palette input gets ".palette", and every other format gets
// ".unpacked".
std::string outputPathOf(std::string_view inputPath, Format format) {
  const std::string_view suffix = format == Format::dbe       ? kRawSuffix
                                  : format == Format::palette ? kPaletteSuffix
                                                              : kUnpackedSuffix;
  return std::string(inputPath) + std::string(suffix);
}

std::string paletteTwinOf(std::string_view memberFile) { return std::string(memberFile) + std::string(kPaletteTwinSuffix); }

std::string unpackedBesideName(std::string_view folderName) {
  return std::string(folderName) + std::string(kUnpackedSuffix);
}

std::string packedBesideName(std::string_view unpackedFolderName) {
  // The suffix is matched without regard to ASCII case. A name that is only ".unpacked" is kept
  // whole, giving ".unpacked.packed".
  if (unpackedFolderName.size() > kUnpackedSuffix.size() && lowerAscii(unpackedFolderName).ends_with(kUnpackedSuffix)) {
    unpackedFolderName.remove_suffix(kUnpackedSuffix.size());
  }
  return std::string(unpackedFolderName) + std::string(kPackedSuffix);
}

std::string pictureFileOf(std::string_view memberFile) {
  // The match is case-sensitive, so "x.raw" gives "x.png" while "x.RAW" gives "x.RAW.png".
  if (memberFile.ends_with(kRawSuffix)) memberFile.remove_suffix(kRawSuffix.size());
  return std::string(memberFile) + ".png";
}

std::string apMemberName(std::string_view archiveName, std::size_t number) {
  return formats::apMemberName(archiveName, number);
}

// An input is marked when an earlier input has the same path, ignoring ASCII case (flag false), or
// when it lies inside another input's ".unpacked" folder (flag true). The first clash found is
// kept. Of two duplicates, only the later one is marked.
std::vector<std::optional<OutputClash>> findOutputClashes(const std::vector<std::string>& inputPaths) {
  std::vector<std::optional<OutputClash>> clashes(inputPaths.size());
  for (std::size_t i = 0; i < inputPaths.size(); ++i) {
    const std::string path = lowerAscii(inputPaths[i]);
    for (std::size_t other = 0; other < inputPaths.size() && !clashes[i]; ++other) {
      if (other == i) continue;
      const std::string otherPath = lowerAscii(inputPaths[other]);
      if (other < i && path == otherPath) {
        clashes[i] = OutputClash{other, false};
      } else if (path.starts_with(otherPath + std::string(kUnpackedSuffix) + "/")) {
        clashes[i] = OutputClash{other, true};
      }
    }
  }
  return clashes;
}

// Free means no claimed file or folder has this lowercased path, and no folder on the way to it
// was claimed as a file.
bool MemberPaths::isFree(const std::string& path) const {
  const std::string lower = lowerAscii(path);
  if (files_.contains(lower) || folders_.contains(lower)) return false;
  const std::vector<std::string> folders = foldersOf(lower);
  return std::none_of(folders.begin(), folders.end(),
                      [&](const std::string& folder) { return files_.contains(folder); });
}

std::string MemberPaths::claim(const std::string& wanted) {
  std::string base = wanted;
  const std::vector<std::string> folders = foldersOf(lowerAscii(wanted));
  // When a folder on the way is already a file, the slashes become underscores: with "a" claimed,
  // "a/b" becomes "a_b".
  if (std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return files_.contains(f); })) {
    std::replace(base.begin(), base.end(), '/', '_');
  }
  std::string path = base;
  // Numbering starts at 2 and always goes from `base`, so "x.raw" taken twice gives "x~2.raw" and
  // then "x~3.raw".
  for (unsigned number = 2; !isFree(path); ++number) path = variant(base, number);
  const std::string lower = lowerAscii(path);
  // Stored lowercased, so a later request that differs only in case counts as taken.
  files_.insert(lower);
  for (std::string& folder : foldersOf(lower)) folders_.insert(std::move(folder));
  return path;
}

}  // namespace uakm
