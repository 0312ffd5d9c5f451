#include <windows.h>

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

}  // namespace platform
