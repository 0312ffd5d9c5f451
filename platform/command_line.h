// How a command line becomes the programs' arguments. Pure text rules; the
// platform's arguments.h applies the one that fits what the process receives.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a whole command line, program name first, at characters with codes 1
// to 32. A double quote opens or closes a stretch in which those characters
// belong to the argument; the quotes themselves are dropped. A piece that comes
// out empty, such as a lone pair of double quotes, yields no argument.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Arguments that were split before the process started: an empty one yields no
// argument, just as a lone pair of double quotes does in a command line.
std::vector<std::string> nonEmptyArguments(std::span<const char* const> arguments);

// One argument of a command line for a program that reads its command line
// the way the C runtime does (lzw among them): quoted where it holds blanks or
// quotes or is empty, with the backslashes before a quote doubled.
std::string quoteArgument(std::string_view argument);

}  // namespace platform
