/*
 * Turns a path named by a request into a file inside a canonical folder: checkRequestedPath judges
 * the text alone, component by component, then staysInFolder follows every link through
 * std::filesystem::canonical and keeps the result only when it still lies in the folder.
 * resolveInFolder runs them in that order, so refused text never reaches the disk.
 */
#include "uakm/viewer/folder_path.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "uakm/utilities/ascii_text.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm::viewer {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestPath = 4096;

// A name need not be UTF-8 (a DOS name on a POSIX disk is bytes), but an
// overlong form is refused: "\xc0\xaf" must not pass for a slash anywhere
// down the line.
bool holdsOverlongForm(std::string_view text) {
  // The least code point each sequence length may carry, indexed by length; a decoded value below
  // it was written with more bytes than needed.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 110xxxxx two, 1110xxxx three, 11110xxx four; any
    // other byte, continuation bytes included, counts as one.
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    bool whole = length > 1 && i + length <= text.size();
    char32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next >> 6) == 0x2;
      point = (point << 6) | (next & 0x3F);
    }
    // Example: bytes C0 80 give length 2 and point 0, below 0x80, so overlong; C3 A9 give 0xE9 and
    // pass.
    if (whole && point < kLeast[length]) return true;
    // A sequence cut short or broken is stepped past one byte at a time and passes, since a name
    // need not be UTF-8.
    i += whole ? length : 1;
  }
  return false;
}

// Windows opens the device, not a file, for these names, with any extension.
bool namesDevice(std::string_view component) {
  static constexpr std::array<std::string_view, 6> kDevices = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  // Only the part before the first dot counts, lowercased, so "nul.txt" and "NUL" both match.
  const std::string stem = lowerAscii(component.substr(0, component.find('.')));
  if (std::ranges::find(kDevices, stem) != kDevices.end()) return true;
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '0' &&
         stem[3] <= '9';
}

std::string refuseComponent(std::string_view component) {
  if (component.empty()) return "an empty component";
  if (component == "." || component == "..") return "a component \"" + std::string(component) + "\"";
  for (const char c : component) {
    if (c == '\\') return "a backslash";
    if (c == ':') return "a colon";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character";
  }
  // Windows drops trailing dots and spaces, so "x." would open "x".
  if (component.back() == '.' || component.back() == ' ') return "a name ending in a dot or space";
  if (namesDevice(component)) return "a device name";
  return {};
}

bool liesInside(const fs::path& path, const fs::path& folder) {
  // Compares whole components, so a folder /a/b does not contain /a/bc; the folder itself counts
  // as inside.
  auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

}  // namespace

std::optional<fs::path> staysInFolder(const fs::path& canonicalFolder, const fs::path& file) {
  std::error_code error;
  fs::path resolved = fs::canonical(file, error);
  if (error || !liesInside(resolved, canonicalFolder)) return std::nullopt;
  return resolved;
}

CheckedPath checkRequestedPath(std::string_view requested) {
  // An empty request names the folder itself, which resolveInFolder relies on.
  if (requested.empty()) return {std::string(), {}};
  if (requested.size() > kLongestPath) return {std::nullopt, "a path too long"};
  if (holdsOverlongForm(requested)) return {std::nullopt, "an overlong UTF-8 form"};
  std::size_t start = 0;
  while (true) {
    // The last component runs to the end of the text; a leading, doubled or trailing slash yields
    // an empty component, which is refused. For "a/b" the parts are "a" (end 1), then "b" (end 3,
    // the size), which ends the loop.
    const std::size_t end = std::min(requested.find('/', start), requested.size());
    if (std::string refusal = refuseComponent(requested.substr(start, end - start)); !refusal.empty()) {
      return {std::nullopt, "refused: " + refusal};
    }
    if (end == requested.size()) break;
    start = end + 1;
  }
  return {std::string(requested), {}};
}

std::optional<fs::path> resolveInFolder(const fs::path& canonicalFolder, std::string_view requested) {
  const CheckedPath checked = checkRequestedPath(requested);
  if (!checked.path) return std::nullopt;
  if (checked.path->empty()) return canonicalFolder;
  return staysInFolder(canonicalFolder, canonicalFolder / pathFromUtf8(*checked.path));
}

}  // namespace uakm::viewer
