#include <windows.h>

#include "command_line.h"
#include "io_code_win32.h"
#include "process.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

std::string commandLineOf(const std::string& program, const std::vector<std::string>& parameters) {
  std::string commandLine = quoteArgument(program);
  for (const std::string& parameter : parameters) commandLine += ' ' + quoteArgument(parameter);
  return commandLine;
}

IoResult<int> waitForExit(HANDLE child, const std::string& program) {
  DWORD status = 0;
  if (::WaitForSingleObject(child, INFINITE) != WAIT_OBJECT_0 || !::GetExitCodeProcess(child, &status)) {
    return lastRefusal(program);
  }
  return static_cast<int>(status);
}

}  // namespace

IoResult<int> runHiddenAndWait(const std::string& program,
                               const std::vector<std::string>& parameters) {
  // Named as the application, a program without a folder is taken from the
  // working folder only, never searched for along the PATH.
  const std::wstring application = toWide(program);
  std::wstring commandLine = toWide(commandLineOf(program, parameters));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION child{};
  // The child gets a console of its own that is never shown, and none of the
  // caller's handles.
  if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child)) {
    return lastRefusal(program);
  }
  ::CloseHandle(child.hThread);
  const IoResult<int> exit = waitForExit(child.hProcess, program);
  ::CloseHandle(child.hProcess);
  return exit;
}

}  // namespace platform
