/*
 * Decides whether an archive member name can be used as a path, by rejecting a leading "/" or "\",
 * any colon, and any component that is exactly "..". hasParentComponent walks the name one
 * component at a time, cutting at either separator.
 */
#include "member_name.h"

namespace lzw {

namespace {

constexpr std::string_view kSeparators = "/\\";

bool hasParentComponent(std::string_view name) {
  for (;;) {
    const std::size_t end = name.find_first_of(kSeparators);
    // When no separator is left, substr(0, npos) is the whole rest. Tracing "sub/..": "sub" is
    // tested first, then ".." and the result is true. An empty name ends at npos with false.
    if (name.substr(0, end) == "..") return true;
    if (end == std::string_view::npos) return false;
    name.remove_prefix(end + 1);
  }
}

}  // namespace

bool staysInWorkingFolder(std::string_view name) {
  // The emptiness check keeps front() off an empty name.
  if (!name.empty() && kSeparators.find(name.front()) != std::string_view::npos) return false;
  if (name.find(':') != std::string_view::npos) return false;
  return !hasParentComponent(name);
}

}  // namespace lzw
