// Options that several commands share, registered the same way for each.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "uakm/cli/subcommands.h"
#include "uakm/commands/input_outline.h"
#include "uakm/core/format.h"

namespace uakm {

// FILE|FOLDER..., at least one.
void addPathsArgument(CLI::App& command, std::vector<std::string>& paths);
// --format entry|ap|dbe|stream
void addFormatOption(CLI::App& command, std::optional<Format>& format);
// -j N, N at least 1
void addJobsOption(CLI::App& command, unsigned& jobs);
// -C DIR
void addOutputFolderOption(CLI::App& command, std::string& folder);
// --force
void addForceOption(CLI::App& command, bool& force, const std::string& what);

// --pictures
void addPicturesFlag(CLI::App& command, bool& pictures, const std::string& what);

// A command that reads files and writes nothing: [--json] [--format F] FILE|FOLDER...,
// and [--pictures] when it `showsPictures`.
void addReadingCommand(CLI::App& app, CommandRun& chosen, const std::string& name,
                       const std::string& description, int (*run)(const ReadOptions&), bool showsPictures = false);

}  // namespace uakm
