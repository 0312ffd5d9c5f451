#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace {

std::string fromUtf8Text(const std::u8string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) { return fromUtf8Text(path.u8string()); }

std::string genericUtf8FromPath(const std::filesystem::path& path) {
  return fromUtf8Text(path.generic_u8string());
}

std::string withNativeSeparators(std::string_view genericPath) {
  return utf8FromPath(pathFromUtf8(genericPath).make_preferred());
}

}  // namespace uakm
