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

std::string quoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only in front of a quote, where each pair stands
    // for one and a single one makes the quote a part of the argument.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Those at the end stand in front of the closing quote.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace platform
