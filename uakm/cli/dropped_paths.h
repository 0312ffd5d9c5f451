// Files and folders dropped onto uakm in Explorer: Windows starts the
// program with their paths alone, and each is unpacked beside itself.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace uakm {

// Whether the first argument is an existing file or folder rather than one
// of `app`'s commands.
bool werePathsDropped(const CLI::App& app, const std::vector<std::string>& arguments);

// Unpacks every path into the folder that holds it; returns the exit status.
int unpackBesideThemselves(const std::vector<std::string>& paths);

}  // namespace uakm
