#include "wide_text_win32.h"

#include <windows.h>

namespace platform {

namespace {

int length(std::size_t size) { return static_cast<int>(size); }

}  // namespace

std::wstring toWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length(utf8.size()), wide.data(), size);
  return wide;
}

std::string fromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

std::string toCodePage(std::string_view utf8, unsigned codePage) {
  const std::wstring wide = toWide(utf8);
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(codePage, 0, wide.data(), length(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), length(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

}  // namespace platform
