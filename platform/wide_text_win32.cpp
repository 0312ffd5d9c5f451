#include "wide_text_win32.h"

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

std::wstring toWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length(utf8.size()), wide.data(), size);
  return wide;
}

std::string fromWide(std::wstring_view wide) { return inCodePage(wide, CP_UTF8); }

std::string toCodePage(std::string_view utf8, unsigned codePage) {
  return inCodePage(toWide(utf8), codePage);
}

}  // namespace platform
