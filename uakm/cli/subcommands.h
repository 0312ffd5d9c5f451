// uakm's command line: the one place that knows CLI11. Each add...Command
// registers its command on the program's app; when the command line names
// it, the command sets `chosen` to run it with what was given. The commands
// themselves live in commands/.
#pragma once

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

namespace uakm {

using CommandRun = std::function<int()>;

void addListCommand(CLI::App& app, CommandRun& chosen);
void addVerifyCommand(CLI::App& app, CommandRun& chosen);
void addUnpackCommand(CLI::App& app, CommandRun& chosen);
void addPackCommand(CLI::App& app, CommandRun& chosen);
void addPictureCommand(CLI::App& app, CommandRun& chosen);
void addViewCommand(CLI::App& app, CommandRun& chosen);

// Whether `name` is one of `app`'s commands.
bool isCommandName(const CLI::App& app, const std::string& name);

}  // namespace uakm
