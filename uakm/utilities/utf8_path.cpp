#include "uakm/utilities/utf8_path.h"

#include <type_traits>

#include "platform/wide_text.h"

namespace uakm {

namespace {

// A path's native form is bytes on POSIX, taken as they are, and UTF-16 on
// Windows, carried as WTF-8: neither need be valid text, and the standard
// conversions refuse or change what is not.
template <typename Native>
std::string fromNative(const Native& native) {
  if constexpr (std::is_same_v<Native, std::string>) {
    return native;
  } else {
    return platform::wtf8FromUtf16(std::u16string(native.begin(), native.end()));
  }
}

template <typename Native>
Native toNative(std::string_view text) {
  if constexpr (std::is_same_v<Native, std::string>) {
    return Native(text);
  } else {
    const std::u16string wide = platform::utf16FromWtf8(text);
    return Native(wide.begin(), wide.end());
  }
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(toNative<std::filesystem::path::string_type>(text));
}

std::string utf8FromPath(const std::filesystem::path& path) { return fromNative(path.native()); }

std::string genericUtf8FromPath(const std::filesystem::path& path) {
  return fromNative(path.generic_string<std::filesystem::path::value_type>());
}

std::string withNativeSeparators(std::string_view genericPath) {
  return utf8FromPath(pathFromUtf8(genericPath).make_preferred());
}

}  // namespace uakm
