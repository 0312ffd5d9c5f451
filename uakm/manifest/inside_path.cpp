#include "uakm/manifest/inside_path.h"

namespace uakm {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Windows drops trailing dots and spaces from a name, so ". ." or "..."
// may come to mean ".." there.
bool meansParent(std::string_view component) {
  return component.find_first_not_of(". ") == std::string_view::npos &&
         component.find('.') != component.rfind('.');
}

bool hasParentComponent(std::string_view path) {
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = begin;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    if (meansParent(path.substr(begin, end - begin))) return true;
    begin = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> whyOutside(std::string_view path) {
  if (path.empty()) return "is empty";
  if (isSeparator(path.front())) return "is absolute";
  // "C:x" names a drive on Windows and "x:y" a stream of the file x.
  if (path.find(':') != std::string_view::npos) return "has a drive or stream part (\":\")";
  if (hasParentComponent(path)) return "has a \"..\" component";
  return std::nullopt;
}

}  // namespace uakm
