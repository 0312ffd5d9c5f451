#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "arguments.h"
#include "command_line.h"
#include "wide_text_win32.h"

namespace platform {

// The C runtime's argv follows other quoting rules; the programs split the
// process command line themselves.
std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments = splitCommandLine(fromWide(::GetCommandLineW()));
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

std::vector<std::string> utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(fromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace platform
