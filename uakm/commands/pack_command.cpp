/*
 * Rebuilds game files from a folder that unpack wrote, following its manifest. Packer checks the
 * folder, locks it and the output folder, and keeps each manifest entry as CBOR. It then packs the
 * chosen inputs in parallel, reports each result in manifest order, names files that no record
 * mentions, and prints a summary. packBesideFolder packs into a fresh draft folder and renames it
 * into place only when everything was packed. packReportJson turns the report into the page's
 * JSON.
 */
#include "uakm/commands/pack_command.h"

#include <algorithm>
#include <filesystem>

#include "platform/command_line.h"
#include "uakm/console/console_output.h"
#include "uakm/console/progress_display.h"
#include "uakm/console/wording.h"
#include "uakm/core/pack_image.h"
#include "uakm/files/file_state.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/member_reading.h"
#include "uakm/files/output_naming.h"
#include "uakm/files/output_lock.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/manifest/inside_path.h"
#include "uakm/manifest/manifest.h"
#include "uakm/manifest/name_fields.h"
#include "uakm/manifest/pack_plan.h"
#include "uakm/utilities/parallel_runner.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

struct PackResult {
  std::string path;                  // as recorded
  std::vector<std::string> results;  // for standard output
  std::string refusal;               // for standard error; empty when packed
  std::uint64_t bytes = 0;
  std::vector<std::string> edited;   // the member files and pictures whose edits it was rebuilt from
  // Set only with --changed for an input with no edits; it counts as "as it was" but not as
  // packed.
  bool leftOut = false;              // as it was, and --changed leaves such out
  // Carried from the member reading into the report, where packReportJson adds "nearest" for it.
  bool nearestWouldTake = false;
};

// An input of the manifest as pack keeps it until its turn: its entry in
// CBOR, far smaller than the entry's tree or its plan, and which holds a
// name that is not UTF-8 as it is.
struct RecordedInput {
  // Kept outside the CBOR so chooseInputs and isRecorded can match names without decoding the
  // entry.
  std::string path;
  std::string where;  // its place in the manifest, "inputs[2]"
  std::vector<std::uint8_t> entry;

  // Each call decodes the CBOR and plans again, so a plan exists only while its input is packed or
  // scanned.
  PackPlan plan() const { return planInput(ManifestEntry{nlohmann::json::from_cbor(entry)}, where); }
};

// Why `folder` is not one that unpack wrote, with the command that makes
// one; nothing when it holds a manifest.
std::optional<std::string> notAnUnpackedFolder(const std::string& folder) {
  std::error_code error;
  const fs::path location = pathFromUtf8(folder);
  const fs::file_status status = fs::status(location, error);
  // symlink status is not used here, so a link that points to a folder counts as a folder.
  if (!fs::exists(status)) return folder + ": no such folder";
  const std::string unpackFirst = "; unpack it first, edit the files there, then pack that folder:\n  uakm unpack -C UNPACKED " +
                                  platform::quoteArgument(folder) + "\n  uakm pack -C PACKED UNPACKED";
  if (!fs::is_directory(status)) return folder + ": a file, not a folder that uakm unpack wrote" + unpackFirst;
  // Only the manifest's presence is checked here; whether it can be read is left to readInputs.
  if (!fs::exists(location / pathFromUtf8(kManifestName), error)) {
    return folder + ": not a folder that uakm unpack wrote (it holds no " + std::string(kManifestName) + ")" +
           unpackFirst;
  }
  return std::nullopt;
}

// The manifest's inputs, each planned once to check it, or nothing and
// `why` there are none.
std::optional<std::vector<RecordedInput>> readInputs(const fs::path& manifestPath, std::string& why) {
  const std::string shownPath = utf8FromPath(manifestPath);
  std::string error;
  const std::optional<Bytes> text = readWholeFile(manifestPath, error);
  if (!text) {
    why = shownPath + ": cannot be read: " + error;
    return std::nullopt;
  }
  std::vector<RecordedInput> inputs;
  try {
    Manifest::forEachEntry(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                           [&](ManifestEntry& entry, const std::string& where) {
                             // Planning each entry here makes a bad entry refuse the whole run
                             // before anything is written; only the plan's path is kept.
                             inputs.push_back({planInput(entry, where).path, where, nlohmann::json::to_cbor(entry.json)});
                           });
  } catch (const ManifestError& manifestError) {
    why = shownPath + ": " + manifestError.what();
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

  PackReport run() {
    report_.outputFolder = options_.outputFolder;
    // The steps run in this order so that a missing folder, a lock held elsewhere or a bad
    // manifest refuses the run before lockOutput creates the output folder.
    if (const auto refusal = notAnUnpackedFolder(options_.unpackedFolder)) return refused(*refusal);
    if (const auto refusal = lockUnpackedFolder()) return refused(*refusal);
    std::string why;
    std::optional<std::vector<RecordedInput>> inputs = readInputs(unpackedFolder_ / pathFromUtf8(kManifestName), why);
    if (!inputs) return refused(why);
    if (const auto refusal = lockOutput()) return refused(*refusal);
    inputs_ = std::move(*inputs);
    // Read before packing so that readMembers can tell a member the interrupted unpack never
    // finished from one that was edited.
    unfinished_ = readUnfinishedFiles(unpackedFolder_);
    chooseInputs();
    {
      ProgressDisplay progress(chosen_.size(), options_.progress);
      // The pointer lives only as long as this block; packInput and writeImage run inside it, and
      // it is cleared before progress is destroyed.
      progress_ = &progress;
      runInParallelInOrder<PackResult>(
          chosen_.size(), options_.jobs, [&](std::size_t index) {
            // The plan is made on the worker, so only the compact entries of the inputs waiting
            // their turn are held.
            PackPlan plan = inputs_[chosen_[index]].plan();
            return packInput(plan);
          },
          [&](PackResult& result) { report(result); });
      progress_ = nullptr;
    }
    // When inputs are named, the rest of the folder belongs to inputs that are not being packed,
    // so files that look unrecorded are not named.
    if (options_.inputs.empty()) nameUnrecordedFiles();
    report_.summary = summary();
    console().out(report_.summary);
    report_.status = allWell_ ? 0 : 1;
    return std::move(report_);
  }

 private:
  PackReport refused(const std::string& why) {
    console().err(why);
    report_.refusals.push_back(why);
    report_.status = 1;
    return std::move(report_);
  }

  // "packed 3 of 4 inputs: 1 rebuilt from edits, 2 as they were, 1234 bytes written"
  std::string summary() const {
    const std::string asTheyWere = std::to_string(asTheyWere_) + (asTheyWere_ == 1 ? " as it was" : " as they were") +
                                   (options_.changedOnly ? " (left out by --changed)" : "");
    return "packed " + std::to_string(packed_) + " of " + counted(chosen_.size(), "input") + ": " +
           std::to_string(rebuilt_) + " rebuilt from edits, " + asTheyWere + ", " + counted(bytes_, "byte") +
           " written";
  }

  // No uakm writes the folder while pack reads it.
  std::optional<std::string> lockUnpackedFolder() {
    std::error_code error;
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
    // The folder was already locked for writing in lockUnpackedFolder; a second lock would refuse.
    if (writesWhereItReads_) return std::nullopt;
    outputLock_ = lockOutputFolder(outputFolder_, options_.outputFolder);
    return outputLock_.refusal;
  }

  // The inputs named on the command line, by their recorded paths; all when
  // none is named.
  void chooseInputs() {
    // chosen_ follows manifest order even when the command line names inputs in another order, and
    // a name given twice still picks each input once.
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
      if (options_.inputs.empty() || isNamed(inputs_[i].path)) chosen_.push_back(i);
    }
    // An unknown name is refused and fails the run, but the inputs that were found are still
    // packed.
    for (const std::string& name : options_.inputs) {
      if (!isRecorded(name)) {
        const std::string why = name + ": not packed: no input of that path in " +
                                utf8FromPath(unpackedFolder_ / pathFromUtf8(kManifestName));
        console().err(why);
        report_.refusals.push_back(why);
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
    result.path = plan.path;
    // Checks run cheapest first: a path outside the output folder, then the members, then
    // --changed; only an input that passes all of them is written.
    if (const auto why = whyOutside(plan.path)) {
      result.refusal = "its path leads outside the output folder (" + *why + ")";
    } else if (const auto failure = readMembers(plan, result)) {
      result.refusal = failure->why;
      result.nearestWouldTake = failure->nearestWouldTake;
    } else if (options_.changedOnly && result.edited.empty()) {
      result.leftOut = true;
      result.results.push_back(withNativeSeparators(plan.path) + ": as it was, not written (--changed)");
    } else {
      writeImage(plan, result);
    }
    // A refusal replaces any notes gathered so far, so a failed input prints only its one error
    // line.
    if (!result.refusal.empty()) {
      result.refusal = withNativeSeparators(plan.path) + ": not packed: " + result.refusal;
      result.results.clear();
    }
    progress_->fileDone();
    return result;
  }

  // Notes about the members go to the result, to be told when the input is
  // packed, and so do the files of the members that changed.
  struct MemberRefusal {
    std::string why;
    bool nearestWouldTake;
  };

  std::optional<MemberRefusal> readMembers(PackPlan& plan, PackResult& result) const {
    for (std::size_t i = 0; i < plan.members.size(); ++i) {
      const std::string member = "member " + std::to_string(i + 1) + " ";
      const ManifestMember& recorded = plan.members[i];
      MemberReading reading = readMember(unpackedFolder_, recorded, options_.nearest, unfinished_);
      // A member left unfinished by an interrupted unpack gets advice on finishing it and never
      // suggests the nearest match.
      if (!reading.content && reading.unfinished) {
        return MemberRefusal{member + reading.refusal + "; " + unfinishedAdvice(plan), false};
      }
      if (!reading.content) return MemberRefusal{member + reading.refusal, reading.nearestWouldTake};
      if (!reading.note.empty()) {
        result.results.push_back(withNativeSeparators(plan.path) + ": " + member + reading.note);
      }
      if (!reading.unchanged) {
        // The file actually read is recorded when it differs from the recorded one, for example
        // the file the nearest match took.
        result.edited.push_back(withNativeSeparators(reading.takenFrom.empty() ? recorded.file : reading.takenFrom));
      }
      // Each member is filled in order, and the first member that cannot be read stops the loop,
      // leaving the plan partly filled and unused.
      fillMember(plan, i, std::move(*reading.content), reading.unchanged);
    }
    return std::nullopt;
  }

  // A file left in the folder that no record names, a picture of an
  // earlier run say, is said rather than passed over without a word.
  void nameUnrecordedFiles() {
    // Every input is planned again from its CBOR, the chosen ones included, so that member,
    // picture and palette files all count as recorded.
    std::set<std::string> recorded;
    for (const RecordedInput& input : inputs_) {
      for (const ManifestMember& member : input.plan().members) {
        recorded.insert(member.file);
        if (member.picture) recorded.insert(member.picture->file);
        if (member.paletteTwin) recorded.insert(member.paletteTwin->file);
      }
    }
    for (const std::string& file : unrecordedFiles(unpackedFolder_, recorded, outputFolder_)) {
      const std::string why =
          utf8FromPath((unpackedFolder_ / pathFromUtf8(file)).lexically_normal()) + ": not packed: no record names it";
      console().err(why);
      report_.refusals.push_back(why);
    }
  }

  std::string unfinishedAdvice(const PackPlan& plan) const {
    // The advice depends on whether any member of the input has a picture.
    const bool pictures = std::any_of(plan.members.begin(), plan.members.end(),
                                      [](const ManifestMember& member) { return member.picture.has_value(); });
    return uakm::unfinishedAdvice(unpackedFolder_, plan.path, pictures);
  }

  void writeImage(const PackPlan& plan, PackResult& result) {
    const PackOutcome outcome = packImage(plan.image);
    if (outcome.refusal) {
      result.refusal = *outcome.refusal;
      return;
    }
    const fs::path target = outputFolder_ / pathFromUtf8(plan.path);
    // Without --force, writeWholeFile decides how an existing target is treated; its failure text
    // becomes the refusal.
    if (const auto failure = writeWholeFile(target, outcome.file, options_.force)) {
      result.refusal = *failure;
      return;
    }
    result.bytes = outcome.file.size();
    progress_->bytesWritten(result.bytes);
    const std::string input = withNativeSeparators(plan.path);
    for (const std::string& note : outcome.notes) result.results.push_back(input + ": " + note);
    result.results.push_back(input + ": " + std::string(formatTitle(plan.image.format)) + ", " +
                             counted(plan.image.members.size(), "member") + ", " + howItCameBack(result) + ", " +
                             counted(result.bytes, "byte") + " written to " + utf8FromPath(target.lexically_normal()));
  }

  // An input rebuilt from two edited files reads "rebuilt from edits (first, second)", with the
  // files in member order.
  static std::string howItCameBack(const PackResult& result) {
    if (result.edited.empty()) return "as it was";
    std::string files;
    for (const std::string& file : result.edited) files += (files.empty() ? "" : ", ") + file;
    return "rebuilt from edits (" + files + ")";
  }

  // Called in manifest order, so the counts and the console output follow the manifest whatever
  // order the workers finish in.
  void report(const PackResult& result) {
    report_.inputs.push_back({result.path, result.refusal.empty() && !result.leftOut, result.edited, result.refusal,
                              result.nearestWouldTake});
    if (!result.refusal.empty()) console().err(result.refusal);
    for (const std::string& line : result.results) console().out(line);
    if (result.refusal.empty()) {
      // An input left out by --changed counts as "as it was" without counting as packed, so
      // "packed 2 of 3 inputs" can follow three successes.
      ++(result.edited.empty() ? asTheyWere_ : rebuilt_);
      packed_ += result.leftOut ? 0 : 1;
    }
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
  std::size_t rebuilt_ = 0;     // from edits
  std::size_t asTheyWere_ = 0;  // written or, with --changed, left out
  std::uint64_t bytes_ = 0;
  bool allWell_ = true;
  PackReport report_;
};

}  // namespace

int runPack(const PackOptions& options) { return Packer(options).run().status; }

PackReport packReported(const PackOptions& options) { return Packer(options).run(); }

// Returns an empty path when the folder has no file name, as for a path ending in a separator, and
// packBesideFolder refuses that case.
fs::path packedBeside(const fs::path& unpackedFolder) {
  const std::string name = utf8FromPath(unpackedFolder.filename());
  if (name.empty()) return {};
  return unpackedFolder.parent_path() / pathFromUtf8(packedBesideName(name));
}

}  // namespace uakm

namespace uakm {

namespace {

PackReport refusedBeside(std::string why) {
  console().err(why);
  PackReport report;
  report.status = 1;
  report.refusals.push_back(std::move(why));
  return report;
}

}  // namespace

PackReport packBesideFolder(const fs::path& unpackedFolder, const PackOptions& options) {
  const fs::path output = packedBeside(unpackedFolder);
  // Only nearest and progress are carried over, so force, --changed, named inputs and jobs are
  // left at their defaults for the draft.
  if (output.empty()) return refusedBeside("a folder without a name has no folder beside it to pack into");
  const std::string shown = utf8FromPath(output);
  const std::string inTheWay = shown + ": exists already, so nothing is packed into it (rename or delete it first)";
  std::error_code error;
  // symlink_status makes even a dangling link at that name count as being in the way.
  if (fs::exists(fs::symlink_status(output, error))) return refusedBeside(inTheWay);
  // The run writes into a draft with a unique name, so a failed run never leaves a partly packed
  // folder under the final name.
  const fs::path draft = uniqueFileBeside(output);
  if (!fs::create_directory(draft, error)) {
    return refusedBeside(utf8FromPath(draft) + ": cannot be made: " + (error ? error.message() : "it exists"));
  }
  PackOptions besideOptions;
  besideOptions.unpackedFolder = utf8FromPath(unpackedFolder);
  besideOptions.outputFolder = utf8FromPath(draft);
  besideOptions.nearest = options.nearest;
  besideOptions.progress = options.progress;
  PackReport report = packReported(besideOptions);
  report.outputFolder = shown;
  // The draft holds only what this run wrote.
  if (report.status == 0 && fs::exists(fs::symlink_status(output, error))) {
    report.status = 1;
    report.refusals.push_back(inTheWay);
  }
  // The rename runs only after a clean pack; if it fails, the run is turned into a refusal below.
  if (report.status == 0) fs::rename(draft, output, error);
  if (report.status == 0 && error) {
    report.status = 1;
    report.refusals.push_back(shown + ": cannot be made: " + error.message());
  }
  // Every failure, including a failed rename, removes the draft along with whatever the run wrote
  // into it.
  if (report.status != 0) fs::remove_all(draft, error);
  return report;
}

nlohmann::json packReportJson(const PackReport& report) {
  nlohmann::json inputs = nlohmann::json::array();
  // Top-level refusals come first and each input's refusal is added after them, so the message
  // quotes the earliest one.
  nlohmann::json refusals = report.refusals;
  for (const PackedInput& input : report.inputs) {
    nlohmann::json json = {{"path", input.path}, {"edited", input.edited}};
    if (!input.refusal.empty()) {
      json["refusal"] = input.refusal;
      refusals.push_back(input.refusal);
    }
    if (input.nearestWouldTake) json["nearest"] = true;
    inputs.push_back(std::move(json));
  }
  nlohmann::json body = {{"folder", report.outputFolder}, {"inputs", std::move(inputs)}};
  if (report.status == 0) {
    body["message"] = report.summary + " into " + report.outputFolder;
  } else {
    std::string error = refusals.empty() ? std::string("not packed") : refusals.front().get<std::string>();
    // With three refusals, the error is the first one followed by the count of the other two.
    if (refusals.size() > 1) error += " (and " + counted(refusals.size() - 1, "more refusal") + ")";
    body["message"] = "nothing written: " + error;
    body["error"] = std::move(error);
  }
  body["refusals"] = std::move(refusals);
  // Names that are not UTF-8 in the paths are written as escaped text with their bytes beside
  // them, as in the other outlines.
  return withNamesAsText(body);
}

}  // namespace uakm
