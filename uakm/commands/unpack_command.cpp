// uakm unpack: every recognised file into plain files under one folder,
// many files at once.
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "uakm/cli/command_options.h"
#include "uakm/cli/subcommands.h"
#include "uakm/commands/commands.h"
#include "uakm/console/console_output.h"
#include "uakm/console/progress_display.h"
#include "uakm/console/wording.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/manifest_update.h"
#include "uakm/files/output_naming.h"
#include "uakm/files/unpack_plan.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/utilities/parallel_runner.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

struct InputOutcome {
  std::vector<std::string> results;   // for standard output
  std::vector<std::string> warnings;  // for standard error
  bool attempted = false;  // not a file passed over in a folder
  bool written = false;    // its member files are all there
  bool sound = false;      // written, and nothing was wrong with it
  std::size_t members = 0;
  std::uint64_t bytes = 0;
  std::size_t problems = 0;
  std::optional<ManifestEntry> manifestEntry;
};

std::optional<std::string> writeFile(const fs::path& target, const Bytes& bytes) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return error.message();
  return writeBytes(target, bytes);
}

class Unpacker {
 public:
  explicit Unpacker(const UnpackOptions& options)
      : options_(options),
        outputFolder_(pathFromUtf8(options.outputFolder)),
        inputs_(collectInputs(options.paths, outputFolder_)) {}

  int run() {
    for (const std::string& error : inputs_.errors) console().err(error);
    std::error_code error;
    fs::create_directories(outputFolder_, error);
    if (error) {
      console().err(options_.outputFolder + ": cannot be made: " + error.message());
      return 1;
    }
    noteInputs();
    {
      ProgressDisplay progress(inputs_.files.size());
      progress_ = &progress;
      runInParallelInOrder<InputOutcome>(
          inputs_.files.size(), options_.jobs, [&](std::size_t index) { return unpackInput(index); },
          [&](InputOutcome& outcome) { report(inputs_.files[reported_++], outcome); });
      progress_ = nullptr;
    }
    if (!manifestEntries_.empty()) {
      if (const auto failure = addToManifest(outputFolder_, std::move(manifestEntries_))) {
        console().err(*failure);
        allWell_ = false;
      }
    }
    console().out("unpacked " + std::to_string(filesWritten_) + " of " + counted(filesAttempted_, "file") +
                  ": " + counted(members_, "member") + ", " + counted(bytes_, "byte") + " written, " +
                  counted(problems_, "problem"));
    return inputs_.errors.empty() && allWell_ ? 0 : 1;
  }

 private:
  void noteInputs() {
    std::vector<std::string> relativePaths;
    for (const InputFile& file : inputs_.files) {
      relativePaths.push_back(file.relativePath);
      std::error_code error;
      inputLocations_.insert(fs::weakly_canonical(file.location, error));
    }
    clashes_ = findOutputClashes(relativePaths);
  }

  InputOutcome unpackInput(std::size_t index) {
    const InputFile& file = inputs_.files[index];
    InputOutcome outcome;
    // Read even when it clashes: a file that is passed over clashes with nothing.
    const ReadInput input = readInput(file, options_.format);
    if (input.state == ReadInput::State::notRecognised && !file.named) {
      progress_->fileDone();
      return outcome;
    }
    outcome.attempted = true;
    if (clashes_[index]) {
      outcome.warnings.push_back(file.shownPath + ": not unpacked: " + clashText(*clashes_[index]));
    } else if (input.state != ReadInput::State::read) {
      const bool unreadable = input.state == ReadInput::State::unreadable;
      outcome.warnings.push_back(file.shownPath + ": " +
                                 (unreadable ? "cannot be read: " + input.error : "not recognised"));
    } else {
      unpackImage(file, input.image, outcome);
    }
    progress_->fileDone();
    return outcome;
  }

  void unpackImage(const InputFile& file, const FileImage& image, InputOutcome& outcome) {
    const UnpackPlan plan = planUnpack(image, file.relativePath);
    for (const std::string& rename : plan.renames) outcome.warnings.push_back(file.shownPath + ": " + rename);
    if (const std::optional<std::string> obstacle = findObstacle(plan)) {
      outcome.warnings.push_back(file.shownPath + ": not unpacked: " + *obstacle);
      return;
    }
    outcome.written = writeMembers(file, image, plan, outcome);
    for (const Problem& problem : image.problems) {
      outcome.warnings.push_back(file.shownPath + ": " + describeProblem(image, problem));
    }
    outcome.problems = image.problems.size();
    outcome.sound = outcome.written && image.sound();
    outcome.members = image.members.size();
    if (outcome.written) {
      outcome.manifestEntry = describeInput(image, file.relativePath, plan.memberFiles);
      const std::string written = outcome.members == 0
                                      ? "nothing written"
                                      : counted(outcome.bytes, "byte") + " written to " + shown(plan.outputPath);
      outcome.results.push_back(file.shownPath + ": " + formatTitle(image.format) + ", " +
                                counted(outcome.members, "member") + ", " + written);
    }
  }

  bool writeMembers(const InputFile& file, const FileImage& image, const UnpackPlan& plan,
                    InputOutcome& outcome) {
    for (std::size_t i = 0; i < image.members.size(); ++i) {
      const Bytes& content = image.members[i].content;
      if (const std::optional<std::string> error = writeFile(target(plan.memberFiles[i]), content)) {
        outcome.warnings.push_back(file.shownPath + ": cannot write " + shown(plan.memberFiles[i]) + ": " + *error);
        return false;
      }
      outcome.bytes += content.size();
      progress_->bytesWritten(content.size());
    }
    return true;
  }

  // What stops the input from being written at all: an input of this run in
  // the way of one of its files, a file where a folder must go or the other
  // way round, or, without --force, a file there already.
  std::optional<std::string> findObstacle(const UnpackPlan& plan) const {
    for (const std::string& memberFile : plan.memberFiles) {
      for (fs::path folder = fs::path(pathFromUtf8(memberFile)).parent_path(); !folder.empty();
           folder = folder.parent_path()) {
        std::error_code error;
        const fs::file_status status = fs::status(outputFolder_ / folder, error);
        if (fs::exists(status) && !fs::is_directory(status)) {
          return shown(genericUtf8FromPath(folder)) + " is a file, where a folder has to be";
        }
      }
      if (std::optional<std::string> obstacle = obstacleAt(memberFile)) return obstacle;
    }
    return std::nullopt;
  }

  std::optional<std::string> obstacleAt(const std::string& memberFile) const {
    std::error_code error;
    const fs::path path = target(memberFile);
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_directory(status)) return shown(memberFile) + " is a folder, where a file has to be";
    if (inputLocations_.contains(fs::weakly_canonical(path, error))) {
      return shown(memberFile) + " is an input of this run";
    }
    if (!options_.force) return shown(memberFile) + " exists already (--force replaces it)";
    return std::nullopt;
  }

  std::string clashText(const OutputClash& clash) const {
    const std::string& other = inputs_.files[clash.with].shownPath;
    return clash.insideItsOutput ? "it lies where " + other + " is unpacked"
                                 : "its output would be that of " + other;
  }

  fs::path target(const std::string& relativePath) const { return outputFolder_ / pathFromUtf8(relativePath); }

  std::string shown(const std::string& relativePath) const {
    return utf8FromPath(target(relativePath).lexically_normal());
  }

  void report(const InputFile&, InputOutcome& outcome) {
    for (const std::string& line : outcome.warnings) console().err(line);
    for (const std::string& line : outcome.results) console().out(line);
    if (!outcome.attempted) return;
    ++filesAttempted_;
    filesWritten_ += outcome.written ? 1 : 0;
    members_ += outcome.written ? outcome.members : 0;
    bytes_ += outcome.bytes;
    problems_ += outcome.problems;
    allWell_ = allWell_ && outcome.sound;
    if (outcome.manifestEntry) manifestEntries_.push_back(std::move(*outcome.manifestEntry));
  }

  const UnpackOptions& options_;
  const fs::path outputFolder_;
  const InputList inputs_;
  std::set<fs::path> inputLocations_;
  std::vector<std::optional<OutputClash>> clashes_;
  ProgressDisplay* progress_ = nullptr;
  std::size_t reported_ = 0;
  std::size_t filesAttempted_ = 0;
  std::size_t filesWritten_ = 0;
  std::size_t members_ = 0;
  std::uint64_t bytes_ = 0;
  std::size_t problems_ = 0;
  bool allWell_ = true;
  std::vector<ManifestEntry> manifestEntries_;
};

}  // namespace

int runUnpack(const UnpackOptions& options) { return Unpacker(options).run(); }

void addUnpackCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<UnpackOptions>();
  CLI::App* command = app.add_subcommand("unpack", "Unpack every recognised file into plain files");
  addOutputFolderOption(*command, options->outputFolder);
  addJobsOption(*command, options->jobs);
  addForceOption(*command, options->force, "Replace files that exist already under DIR");
  addFormatOption(*command, options->format);
  addPathsArgument(*command, options->paths);
  command->callback([options, &chosen] { chosen = [options] { return runUnpack(*options); }; });
}

}  // namespace uakm
