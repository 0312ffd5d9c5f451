/*
 * Turns a Windows error number into the system's message in UTF-8, trimmed of trailing line
 * breaks, spaces and one final period, with a hint added for sharing and lock violations.
 */
#include <windows.h>

#include <string>

#include "system_error.h"
#include "wide_text_win32.h"

namespace platform {

std::string systemErrorText(int systemError) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // If Windows has no text for the number, a number N gives "System error N".
  if (length == 0) return "System error " + std::to_string(systemError);
  std::wstring text(buffer, length);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  if (!text.empty() && text.back() == L'.') text.pop_back();
  if (systemError == ERROR_SHARING_VIOLATION || systemError == ERROR_LOCK_VIOLATION) {
    return fromWide(text) + " (is it open in another program?)";
  }
  return fromWide(text);
}

}  // namespace platform
