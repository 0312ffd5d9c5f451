#include <windows.h>

#include <cstdlib>

#include "console.h"
#include "failure_report.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

std::wstring modulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that fills the buffer may have been cut short.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string programFileName() {
  const std::wstring path = modulePath();
  const std::size_t folderEnd = path.find_last_of(L"\\/");
  return fromWide(folderEnd == std::wstring::npos ? path : path.substr(folderEnd + 1));
}

void writeFailureReportAndExit(const std::vector<std::string>& lines) {
  (void)flushConsole();
  std::string report;
  for (const std::string& line : lines) report.append(line).append("\r\n");
  report = toCodePage(report, ::GetOEMCP());
  // Nothing is left to do when standard error refuses the report too.
  DWORD written = 0;
  (void)::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), report.data(), static_cast<DWORD>(report.size()),
                    &written, nullptr);
  std::_Exit(1);
}

}  // namespace platform
