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

}  // namespace platform
