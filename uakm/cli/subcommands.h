// The commands of uakm's command line, one file each. Each add...Command
// registers its command on the program's CLI11 app; when the command line
// names it, the command sets `chosen` to run it with what was given.
#pragma once

#include <functional>

#include <CLI/CLI.hpp>

namespace uakm {

using CommandRun = std::function<int()>;

void addListCommand(CLI::App& app, CommandRun& chosen);
void addVerifyCommand(CLI::App& app, CommandRun& chosen);
void addUnpackCommand(CLI::App& app, CommandRun& chosen);
void addPackCommand(CLI::App& app, CommandRun& chosen);

}  // namespace uakm
