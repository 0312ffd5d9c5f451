// Files and folders dropped onto uakm in Explorer: Windows starts the
// program with their paths alone. A folder is unpacked into a new folder
// beside it, or packed into one when it holds a manifest at its top; the
// files of one folder are unpacked into a new folder beside that folder,
// named after the first of them. Nothing already there is written over.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace uakm {

// Whether the first argument is an existing file or folder rather than one
// of `app`'s commands.
bool werePathsDropped(const CLI::App& app, const std::vector<std::string>& arguments);

// Unpacks or packs every path as above; returns the exit status.
int handleDroppedPaths(const std::vector<std::string>& paths);

}  // namespace uakm
