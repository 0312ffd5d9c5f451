/*
 * Gives the arguments after the program's own name as strings: programArguments drops empty ones
 * through nonEmptyArguments, and utf8Arguments keeps all of them. The argc check keeps argv + 1
 * from passing argv + argc.
 */
#include "arguments.h"

#include <span>

#include "command_line.h"

namespace platform {

std::vector<std::string> programArguments(int argc, char** argv) {
  if (argc < 1) return {};
  return nonEmptyArguments(std::span<const char* const>(argv + 1, argv + argc));
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  if (argc < 1) return {};
  return {argv + 1, argv + argc};
}

}  // namespace platform
