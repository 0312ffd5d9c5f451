// What uakm says about a command line it cannot run: the one thing that is
// wrong, in the user's words, with "did you mean" for a slip of the
// keyboard, then the command's usage line; never the whole help.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace uakm {

inline constexpr int kUsageError = 2;

// A number option's check: "must be a number from LOW to HIGH".
CLI::Validator numberFrom(long long low, long long high);

// Prints the error for `error`, which parsing `app` threw, and returns the
// exit status.
int reportParseError(const CLI::App& app, const CLI::ParseError& error);

// The first argument is not a command (and the arguments are no dropped paths).
int reportUnknownCommand(const CLI::App& app, const std::string& word);

// `uakm help [COMMAND]`: the help of the command, or of the program.
int showHelp(const CLI::App& app, const std::vector<std::string>& topics);

}  // namespace uakm
