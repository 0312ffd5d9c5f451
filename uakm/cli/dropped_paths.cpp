#include "uakm/cli/dropped_paths.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "uakm/cli/subcommands.h"
#include "uakm/commands/unpack_command.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

std::string folderHolding(const std::string& path) {
  fs::path whole = pathFromUtf8(path);
  if (!whole.has_filename()) whole = whole.parent_path();
  const fs::path folder = whole.parent_path();
  return folder.empty() ? "." : utf8FromPath(folder);
}

}  // namespace

bool werePathsDropped(const CLI::App& app, const std::vector<std::string>& arguments) {
  if (arguments.empty() || isCommandName(app, arguments.front())) return false;
  std::error_code error;
  return fs::exists(pathFromUtf8(arguments.front()), error);
}

int unpackBesideThemselves(const std::vector<std::string>& paths) {
  // Explorer drops the items of one folder, so this is one run as a rule.
  std::map<std::string, std::vector<std::string>> byFolder;
  for (const std::string& path : paths) byFolder[folderHolding(path)].push_back(path);
  int status = 0;
  for (auto& [folder, group] : byFolder) {
    UnpackOptions options;
    options.paths = std::move(group);
    options.outputFolder = folder;
    status = std::max(status, runUnpack(options));
  }
  return status;
}

}  // namespace uakm
