#include "command_line.h"

namespace platform {

namespace {

bool isSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at < commandLine.size()) {
    if (isSeparator(commandLine[at])) {
      ++at;
      continue;
    }
    std::string argument;
    bool quoted = false;
    for (; at < commandLine.size() && (quoted || !isSeparator(commandLine[at])); ++at) {
      if (commandLine[at] == '"') {
        quoted = !quoted;
      } else {
        argument += commandLine[at];
      }
    }
    if (!argument.empty()) arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::vector<std::string> nonEmptyArguments(std::span<const char* const> arguments) {
  std::vector<std::string> kept;
  for (const char* argument : arguments) {
    if (argument && *argument) kept.emplace_back(argument);
  }
  return kept;
}

}  // namespace platform
