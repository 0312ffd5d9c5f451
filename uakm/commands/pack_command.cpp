#include "uakm/commands/pack_command.h"

#include <algorithm>
#include <filesystem>

#include "uakm/console/console_output.h"
#include "uakm/console/progress_display.h"
#include "uakm/console/wording.h"
#include "uakm/core/pack_image.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/member_reading.h"
#include "uakm/files/output_lock.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/manifest/inside_path.h"
#include "uakm/manifest/manifest.h"
#include "uakm/manifest/pack_plan.h"
#include "uakm/utilities/parallel_runner.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

struct PackResult {
  std::vector<std::string> results;  // for standard output
  std::string refusal;               // for standard error; empty when packed
  std::uint64_t bytes = 0;
};

// An input of the manifest as pack keeps it until its turn: its entry in
// CBOR, far smaller than the entry's tree or its plan, and which holds a
// name that is not UTF-8 as it is.
struct RecordedInput {
  std::string path;
  std::string where;  // its place in the manifest, "inputs[2]"
  std::vector<std::uint8_t> entry;

  PackPlan plan() const { return planInput(ManifestEntry{nlohmann::json::from_cbor(entry)}, where); }
};

// The manifest's inputs, each planned once to check it, or nothing after
// saying why there are none.
std::optional<std::vector<RecordedInput>> readInputs(const fs::path& manifestPath) {
  const std::string shownPath = utf8FromPath(manifestPath);
  std::string error;
  const std::optional<Bytes> text = readWholeFile(manifestPath, error);
  if (!text) {
    console().err(shownPath + ": cannot be read: " + error);
    return std::nullopt;
  }
  std::vector<RecordedInput> inputs;
  try {
    Manifest::forEachEntry(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                           [&](ManifestEntry& entry, const std::string& where) {
                             inputs.push_back({planInput(entry, where).path, where, nlohmann::json::to_cbor(entry.json)});
                           });
  } catch (const ManifestError& manifestError) {
    console().err(shownPath + ": " + manifestError.what());
    return std::nullopt;
  }
  return inputs;
}

class Packer {
 public:
  explicit Packer(const PackOptions& options)
      : options_(options),
        unpackedFolder_(pathFromUtf8(options.unpackedFolder)),
        outputFolder_(pathFromUtf8(options.outputFolder)) {}

  int run() {
    if (const auto refusal = lockUnpackedFolder()) {
      console().err(*refusal);
      return 1;
    }
    std::optional<std::vector<RecordedInput>> inputs = readInputs(unpackedFolder_ / pathFromUtf8(kManifestName));
    if (!inputs) return 1;
    if (const auto refusal = lockOutput()) {
      console().err(*refusal);
      return 1;
    }
    inputs_ = std::move(*inputs);
    unfinished_ = readUnfinishedFiles(unpackedFolder_);
    chooseInputs();
    {
      ProgressDisplay progress(chosen_.size());
      progress_ = &progress;
      runInParallelInOrder<PackResult>(
          chosen_.size(), options_.jobs, [&](std::size_t index) {
            PackPlan plan = inputs_[chosen_[index]].plan();
            return packInput(plan);
          },
          [&](PackResult& result) { report(result); });
      progress_ = nullptr;
    }
    console().out("packed " + std::to_string(packed_) + " of " + counted(chosen_.size(), "input") + ": " +
                  counted(bytes_, "byte") + " written");
    return allWell_ ? 0 : 1;
  }

 private:
  // No uakm writes the folder while pack reads it. One missing is left to
  // the reading to tell.
  std::optional<std::string> lockUnpackedFolder() {
    std::error_code error;
    if (!fs::is_directory(unpackedFolder_, error)) return std::nullopt;
    // Packing into the folder it reads, pack needs the folder alone, and
    // takes one lock of it: a second would stand in the first one's way.
    writesWhereItReads_ = fs::equivalent(unpackedFolder_, outputFolder_, error);
    unpackedLock_ = writesWhereItReads_ ? lockOutputFolder(unpackedFolder_, options_.unpackedFolder)
                                        : lockFolderForReading(unpackedFolder_, options_.unpackedFolder);
    return unpackedLock_.refusal;
  }

  std::optional<std::string> lockOutput() {
    std::error_code error;
    fs::create_directories(outputFolder_, error);
    if (error) return options_.outputFolder + ": cannot be made: " + error.message();
    if (writesWhereItReads_) return std::nullopt;
    outputLock_ = lockOutputFolder(outputFolder_, options_.outputFolder);
    return outputLock_.refusal;
  }

  // The inputs named on the command line, by their recorded paths; all when
  // none is named.
  void chooseInputs() {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
      if (options_.inputs.empty() || isNamed(inputs_[i].path)) chosen_.push_back(i);
    }
    for (const std::string& name : options_.inputs) {
      if (!isRecorded(name)) {
        console().err(name + ": not packed: no input of that path in " +
                      utf8FromPath(unpackedFolder_ / pathFromUtf8(kManifestName)));
        allWell_ = false;
      }
    }
  }

  bool isNamed(const std::string& path) const {
    return std::find(options_.inputs.begin(), options_.inputs.end(), path) != options_.inputs.end();
  }

  bool isRecorded(const std::string& path) const {
    return std::any_of(inputs_.begin(), inputs_.end(), [&](const RecordedInput& input) { return input.path == path; });
  }

  PackResult packInput(PackPlan& plan) {
    PackResult result;
    if (const auto why = whyOutside(plan.path)) {
      result.refusal = "its path leads outside the output folder (" + *why + ")";
    } else if (const auto failure = readMembers(plan, result.results)) {
      result.refusal = *failure;
    } else {
      writeImage(plan, result);
    }
    if (!result.refusal.empty()) {
      result.refusal = withNativeSeparators(plan.path) + ": not packed: " + result.refusal;
      result.results.clear();
    }
    progress_->fileDone();
    return result;
  }

  // Notes about the members go to `notes`, to be told when the input is packed.
  std::optional<std::string> readMembers(PackPlan& plan, std::vector<std::string>& notes) const {
    for (std::size_t i = 0; i < plan.members.size(); ++i) {
      const std::string member = "member " + std::to_string(i + 1) + " ";
      MemberReading reading = readMember(unpackedFolder_, plan.members[i], options_.nearest, unfinished_);
      if (!reading.content) return member + reading.refusal;
      if (!reading.note.empty()) notes.push_back(withNativeSeparators(plan.path) + ": " + member + reading.note);
      fillMember(plan, i, std::move(*reading.content), reading.unchanged);
    }
    return std::nullopt;
  }

  void writeImage(const PackPlan& plan, PackResult& result) {
    const PackOutcome outcome = packImage(plan.image);
    if (outcome.refusal) {
      result.refusal = *outcome.refusal;
      return;
    }
    const fs::path target = outputFolder_ / pathFromUtf8(plan.path);
    if (const auto failure = writeWholeFile(target, outcome.file, options_.force)) {
      result.refusal = *failure;
      return;
    }
    result.bytes = outcome.file.size();
    progress_->bytesWritten(result.bytes);
    const std::string input = withNativeSeparators(plan.path);
    for (const std::string& note : outcome.notes) result.results.push_back(input + ": " + note);
    result.results.push_back(input + ": " + std::string(formatTitle(plan.image.format)) + ", " +
                             counted(plan.image.members.size(), "member") + ", " + counted(result.bytes, "byte") +
                             " written to " + utf8FromPath(target.lexically_normal()));
  }

  void report(const PackResult& result) {
    if (!result.refusal.empty()) console().err(result.refusal);
    for (const std::string& line : result.results) console().out(line);
    packed_ += result.refusal.empty() ? 1 : 0;
    bytes_ += result.bytes;
    allWell_ = allWell_ && result.refusal.empty();
  }

  const PackOptions& options_;
  const fs::path unpackedFolder_;
  const fs::path outputFolder_;
  OutputLock unpackedLock_;
  bool writesWhereItReads_ = false;
  OutputLock outputLock_;
  std::set<std::string> unfinished_;  // left by an interrupted unpack
  std::vector<RecordedInput> inputs_;
  std::vector<std::size_t> chosen_;  // indexes into inputs_, in manifest order
  ProgressDisplay* progress_ = nullptr;
  std::size_t packed_ = 0;
  std::uint64_t bytes_ = 0;
  bool allWell_ = true;
};

}  // namespace

int runPack(const PackOptions& options) { return Packer(options).run(); }

}  // namespace uakm
