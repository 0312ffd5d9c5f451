// Test helper for the Windows build, built only with the tests. A program
// started from another environment gets a command line that the starter
// wrote by its own quoting rules; this helper hands a program the very
// command line that a test wants it to split.
//
//   start_command_line PROGRAM "COMMAND LINE"
//
// Starts PROGRAM with COMMAND LINE, exactly as given, in the working folder
// and with this helper's standard handles, waits for it and ends with its
// exit status; 255 when it cannot be started.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments || count != 3) {
    std::fputs("usage: start_command_line PROGRAM \"COMMAND LINE\"\n", stderr);
    return 255;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(arguments[1], arguments[2], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
    std::fprintf(stderr, "cannot start the program: error %lu\n", ::GetLastError());
    return 255;
  }
  DWORD status = 255;
  ::WaitForSingleObject(child.hProcess, INFINITE);
  ::GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
