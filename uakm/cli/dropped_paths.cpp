#include "uakm/cli/dropped_paths.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "uakm/cli/subcommands.h"
#include "uakm/commands/pack_command.h"
#include "uakm/commands/unpack_command.h"
#include "uakm/console/console_output.h"
#include "uakm/console/wording.h"
#include "uakm/manifest/manifest.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// What one drop does with one folder, or with the files of one folder.
struct DropJob {
  enum class Kind { unpackFiles, unpackFolder, packFolder };
  Kind kind;
  std::vector<std::string> inputs;  // the files, or the one folder
  fs::path output;                  // empty when there is no folder beside to put it in, as for a drive's top
  fs::path filesFolder;             // the folder holding the files
};

fs::path withoutTrailingSeparator(const fs::path& path) { return path.has_filename() ? path : path.parent_path(); }

// The folder as a name in its parent: GAME for GAME, GAME/ and GAME/. alike;
// "." and ".." made absolute, as they name no folder by themselves.
fs::path namedFolder(const std::string& folder) {
  const fs::path path = withoutTrailingSeparator(pathFromUtf8(folder).lexically_normal());
  if (path.filename() != "." && path.filename() != "..") return path;
  std::error_code error;
  return withoutTrailingSeparator(fs::absolute(path, error).lexically_normal());
}

bool holdsManifest(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / pathFromUtf8(kManifestName), error);
}

// GAME -> GAME.unpacked; packing, GAME.unpacked -> GAME.packed and any
// other FOLDER -> FOLDER.packed.
fs::path besideFolder(const fs::path& folder, bool packing) {
  return packing ? packedBeside(folder) : unpackedBeside(folder);
}

DropJob folderJob(const std::string& argument) {
  const fs::path folder = namedFolder(argument);
  const bool packing = holdsManifest(folder);
  return {packing ? DropJob::Kind::packFolder : DropJob::Kind::unpackFolder, {argument},
          besideFolder(folder, packing), {}};
}

fs::path folderHolding(const std::string& file) {
  const fs::path folder = pathFromUtf8(file).parent_path();
  return namedFolder(folder.empty() ? "." : utf8FromPath(folder));
}

// Files are unpacked beside their folder, not into it, so that the game's
// folder gains nothing and dropping it later still unpacks it:
// GAME/A.DBE -> A.DBE.unpacked beside GAME.
DropJob filesJob(const std::string& firstFile, const fs::path& folder) {
  fs::path output;
  if (folder.has_filename()) output = unpackedBeside(folder.parent_path() / pathFromUtf8(firstFile).filename());
  return {DropJob::Kind::unpackFiles, {firstFile}, output, folder};
}

// Each folder on its own; the files of one folder together, as Explorer
// drops the items of one folder.
std::vector<DropJob> planDrop(const std::vector<std::string>& paths) {
  std::vector<DropJob> jobs;
  for (const std::string& path : paths) {
    std::error_code error;
    if (fs::is_directory(pathFromUtf8(path), error)) {
      jobs.push_back(folderJob(path));
      continue;
    }
    const fs::path folder = folderHolding(path);
    const auto sameFolder = std::find_if(jobs.begin(), jobs.end(), [&](const DropJob& job) {
      return job.kind == DropJob::Kind::unpackFiles && job.filesFolder == folder;
    });
    if (sameFolder != jobs.end()) {
      sameFolder->inputs.push_back(path);
    } else {
      jobs.push_back(filesJob(path, folder));
    }
  }
  return jobs;
}

// What a job's messages call what was dropped.
std::string droppedText(const DropJob& job) {
  if (job.kind != DropJob::Kind::unpackFiles) return job.inputs.front();
  return "the files dropped from " + utf8FromPath(job.filesFolder);
}

std::string whyNoOutput(const DropJob& job) {
  if (job.kind != DropJob::Kind::unpackFiles) {
    return job.inputs.front() + ": a drive's top folder has no name for a new folder beside it (use uakm unpack or pack with -C)";
  }
  return job.inputs.front() + ": a drive's top folder has no folder beside it for a new one (use uakm unpack with -C)";
}

// Why a job must not run: its new folder would replace or merge with one
// already there, or with that of another job of the drop.
std::vector<std::string> findRefusals(const std::vector<DropJob>& jobs) {
  std::vector<std::string> refusals;
  std::set<fs::path> outputs;
  for (const DropJob& job : jobs) {
    const std::string output = utf8FromPath(job.output);
    std::error_code error;
    if (job.output.empty()) {
      refusals.push_back(whyNoOutput(job));
    } else if (fs::exists(fs::symlink_status(job.output, error))) {
      refusals.push_back(output + ": exists already, so " + droppedText(job) +
                         (job.kind == DropJob::Kind::unpackFiles ? " are not " : " is not ") +
                         (job.kind == DropJob::Kind::packFolder ? "packed" : "unpacked") +
                         " into it (rename or delete it, then drop again)");
    } else if (!outputs.insert(job.output.lexically_normal()).second) {
      refusals.push_back(output + ": more than one of the dropped folders and files would be written into it");
    }
  }
  return refusals;
}

int runJob(const DropJob& job) {
  const std::string output = utf8FromPath(job.output);
  if (job.kind == DropJob::Kind::packFolder) {
    console().out("packing " + job.inputs.front() + " into " + output);
    PackOptions options;
    options.unpackedFolder = job.inputs.front();
    options.outputFolder = output;
    return runPack(options);
  }
  console().out("unpacking " +
                (job.kind == DropJob::Kind::unpackFolder ? job.inputs.front() : counted(job.inputs.size(), "file")) +
                " into " + output);
  UnpackOptions options;
  options.paths = job.inputs;
  options.outputFolder = output;
  options.pictures = true;
  return runUnpack(options);
}

}  // namespace

bool werePathsDropped(const CLI::App& app, const std::vector<std::string>& arguments) {
  if (arguments.empty() || isCommandName(app, arguments.front())) return false;
  std::error_code error;
  return fs::exists(pathFromUtf8(arguments.front()), error);
}

int handleDroppedPaths(const std::vector<std::string>& paths) {
  const std::vector<DropJob> jobs = planDrop(paths);
  // All or nothing, so that the same drop can simply be made again once
  // the way is clear.
  const std::vector<std::string> refusals = findRefusals(jobs);
  if (!refusals.empty()) {
    for (const std::string& refusal : refusals) console().err(refusal);
    console().out("nothing written");
    return 1;
  }
  int status = 0;
  for (const DropJob& job : jobs) status = std::max(status, runJob(job));
  return status;
}

}  // namespace uakm
