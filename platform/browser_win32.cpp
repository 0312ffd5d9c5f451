/*
 * Opens a page in a browser on Windows: a named program is started directly with the page as its
 * one argument, and otherwise the shell opens the page with whatever program handles its type.
 */
#include <windows.h>

#include <shellapi.h>

#include "browser.h"
#include "command_line.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

bool startProgram(const std::string& program, const std::wstring& page) {
  // Each part is quoted so that a path with blanks or quotes reaches the program as a single
  // argument.
  std::wstring commandLine = toWide(quoteArgument(program)) + L" " + toWide(quoteArgument(fromWide(page)));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &child)) {
    return false;
  }
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  return true;
}

}  // namespace

bool openInBrowser(const std::filesystem::path& page, const std::optional<std::string>& program) {
  if (program) return startProgram(*program, page.native());
  // Values above 32 mean success.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace platform
