// The arguments that the programs work with.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments, argument 1 first; the program's own name is not
// among them. On Windows they come from the process command line, split by
// splitCommandLine(); elsewhere the shell has split them already and they are
// taken as received. Either way an empty argument yields no argument, and the
// ones after it move up by one.
std::vector<std::string> programArguments(int argc, char** argv);

// The arguments as the C runtime splits the command line, every one kept,
// empty ones too, in UTF-8: on Windows from the command line in UTF-16, so
// names outside the ANSI code page come through whole.
std::vector<std::string> utf8Arguments(int argc, char** argv);

}  // namespace platform
