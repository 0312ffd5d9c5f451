/*
 * Finds a path's extension and upper-cases ASCII letters, byte by byte.
 */
#include "extension.h"

namespace platform {

std::string_view pathExtension(std::string_view path) {
  // One search for the last dot, backslash or colon keeps a dot only when no separator follows it.
  const std::size_t last = path.find_last_of(".\\:");
  if (last == std::string_view::npos || path[last] != '.') return {};
  return path.substr(last);
}

std::string upperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace platform
