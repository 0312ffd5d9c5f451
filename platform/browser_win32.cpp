#include <windows.h>

#include <shellapi.h>

#include "browser.h"
#include "wide_text_win32.h"

namespace platform {

bool openInBrowser(const std::string& address) {
  const std::wstring wide = toWide(address);
  // Values above 32 mean success.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace platform
