#include "wide_text_win32.h"

#include "wide_text.h"

#include <windows.h>

namespace platform {

namespace {

int length(std::size_t size) { return static_cast<int>(size); }

std::string inCodePage(std::wstring_view wide, unsigned codePage) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(codePage, 0, wide.data(), length(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), length(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

}  // namespace

// WTF-8 both ways, so that a name Windows gives that is not valid UTF-16
// (a lone surrogate) reaches the file system again as it came.
std::wstring toWide(std::string_view utf8) {
  const std::u16string wide = utf16FromWtf8(utf8);
  return {wide.begin(), wide.end()};
}

std::string fromWide(std::wstring_view wide) { return wtf8FromUtf16(std::u16string(wide.begin(), wide.end())); }

std::string toCodePage(std::string_view utf8, unsigned codePage) {
  return inCodePage(toWide(utf8), codePage);
}

}  // namespace platform
