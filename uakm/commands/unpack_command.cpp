/*
 * Unpacks game input files into an output folder. Each input is read and checked for output
 * clashes, obstacles and, with --force, edits made since the last unpack; then its members,
 * palette twins and, with --pictures, PNGs are written. unpackInput works on one input and returns
 * an InputOutcome, and report folds each outcome into the totals, the manifest and the unfinished
 * and left-behind lists. Pictures are made only after every input is read, and the lines of those
 * inputs are held until then. Last come finishing the manifest, removing stale files and settling
 * the unfinished list, in that order.
 */
#include "uakm/commands/unpack_command.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "uakm/commands/input_outline.h"
#include "uakm/commands/unpack_pictures.h"
#include "uakm/console/console_output.h"
#include "uakm/console/progress_display.h"
#include "uakm/console/wording.h"
#include "uakm/files/file_state.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/manifest_update.h"
#include "uakm/files/member_reading.h"
#include "uakm/files/output_folder.h"
#include "uakm/files/output_naming.h"
#include "uakm/files/palette_search.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/files/unpack_plan.h"
#include "uakm/manifest/describe_input.h"
#include "uakm/pictures/palette_twin.h"
#include "platform/sha256.h"
#include "uakm/utilities/injected_failure.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// Built by unpackInput and consumed by report; only an outcome with attempted set reaches the
// totals.
struct InputOutcome {
  std::vector<std::string> results;   // for standard output
  std::vector<std::string> warnings;  // for standard error
  bool attempted = false;  // not a file passed over in a folder
  bool written = false;    // its member files are all there
  bool sound = false;      // written, and nothing was wrong with it
  bool keptEdits = false;  // not unpacked again, as it holds edits
  std::size_t members = 0;
  std::uint64_t bytes = 0;
  std::size_t problems = 0;
  std::optional<ManifestEntry> manifestEntry;
  std::vector<std::string> outputs;  // every file it set out to write
  std::vector<std::string> leftBehind;  // files its old record names that it no longer writes
  std::vector<FoundPalette> palettes;      // among this input
  std::optional<WaitingPictures> waiting;  // its pictures, made after every input is read
};

struct UnpackTotals {
  std::size_t filesAttempted = 0;
  std::size_t filesWritten = 0;
  std::size_t members = 0;
  std::uint64_t bytes = 0;
  std::size_t problems = 0;
  bool allWell = true;

  void add(const InputOutcome& outcome) {
    // Members count only for a written input, but bytes and problems are always added, so the
    // bytes of an input that failed part way through still show.
    ++filesAttempted;
    filesWritten += outcome.written ? 1 : 0;
    members += outcome.written ? outcome.members : 0;
    bytes += outcome.bytes;
    problems += outcome.problems;
    allWell = allWell && outcome.sound;
  }

  std::string summary() const {
    // With 4 files attempted and 3 written, refused is 1 and the line ends ", 1 refused"; when
    // refused is 0 that tail is left off.
    const std::size_t refused = filesAttempted - filesWritten;
    return "unpacked " + std::to_string(filesWritten) + " of " + counted(filesAttempted, "file") + ": " +
           counted(members, "member") + ", " + counted(bytes, "byte") + " written, " + counted(problems, "problem") +
           (refused ? ", " + std::to_string(refused) + " refused" : "");
  }
};

class Unpacker {
 public:
  // collectInputs needs output_.path(), which works because output_ is declared, and so built,
  // before inputs_.
  explicit Unpacker(const UnpackOptions& options)
      : options_(options),
        output_(options.outputFolder, options.force),
        inputs_(collectInputs(options.paths, output_.path())) {
    if (options.pictures) pictures_.emplace(options, output_);
  }

  int run() {
    // Picture setup is checked before the output folder is made or locked.
    if (pictures_ && !pictures_->prepare()) return 1;
    for (const std::string& error : inputs_.errors) console().err(error);
    // Input errors are printed first, so they are seen even when the folder cannot be made or
    // locked.
    if (const auto failure = output_.makeAndLock()) {
      console().err(*failure);
      return 1;
    }
    if (pictures_) pictures_->readChoices();
    // Without --force recorded_ stays empty, so keepsEdits never holds an input back.
    if (options_.force) readRecords();
    noteInputs();
    UnfinishedFiles unfinished(output_.path());
    // Members point at these stack objects while inputs are handled; each pointer is cleared
    // before its object goes out of scope.
    unfinished_ = &unfinished;
    ManifestUpdate manifest(output_.path());
    manifest_ = &manifest;
    {
      ProgressDisplay progress(inputs_.files.size(), options_.progress);
      progress_ = &progress;
      forEachInput<InputOutcome>(
          inputs_, options_.jobs, [&](std::size_t index) { return unpackInput(index); },
          [&](const InputFile&, InputOutcome& outcome) { report(outcome); });
      progress_ = nullptr;
    }
    // makePictures adds entries to the manifest again, so it must come before finishAfter.
    if (pictures_) makePictures(manifest);
    manifest_ = nullptr;
    std::optional<std::string> failure = manifest.finishAfter(output_);
    // Stale files are removed only once the manifest has been finished without failure, and only
    // then is the unfinished list settled.
    if (!failure) removeLeftBehind();
    if (!failure) failure = unfinished.settle();
    unfinished_ = nullptr;
    if (failure) {
      console().err(*failure);
      totals_.allWell = false;
    }
    console().out(totals_.summary());
    // A zero status needs no collection errors and every attempted input sound.
    return inputs_.errors.empty() && totals_.allWell ? 0 : 1;
  }

 private:
  void noteInputs() {
    std::vector<std::string> relativePaths;
    for (const InputFile& file : inputs_.files) relativePaths.push_back(file.relativePath);
    // clashes_ is indexed like inputs_.files, which is how unpackInput looks it up.
    clashes_ = findOutputClashes(relativePaths);
    output_.protectInputs(inputs_.files);
  }

  // What the folder's manifest records now, for --force to check each
  // input's files against before writing over them.
  void readRecords() {
    unfinishedBefore_ = readUnfinishedFiles(output_.path());
    for (ManifestInput& input : recordedInputs(output_.path())) recorded_.insert_or_assign(input.path, std::move(input));
  }

  // Without --discard-edits, an input whose recorded files hold the user's
  // work is not unpacked again: one warning for each such file.
  bool keepsEdits(const InputFile& file, const FileImage& image, const std::vector<std::string>& outputs,
                  InputOutcome& outcome) const {
    // An input with no record, which is every input without --force, is unpacked as usual.
    const auto recorded = recorded_.find(file.relativePath);
    if (recorded == recorded_.end()) return false;
    const std::vector<std::string> edited = editsNotCarried(
        editedFilesOf(output_.path(), recorded->second, unfinishedBefore_), recorded->second, image);
    if (!edited.empty() && !options_.discardEdits) {
      // Pack refuses an input with a file on the unfinished list, so it
      // cannot be the way out then.
      const std::vector<std::string> files = recordedFilesOf(recorded->second);
      // packable is false when any file of the record was on the unfinished list read before this
      // run.
      const bool packable = std::ranges::none_of(files, [&](const std::string& each) { return unfinishedBefore_.contains(each); });
      const std::string advice = packable ? "pack it first, or unpack with --discard-edits to throw the edit away"
                                          : "pack cannot take it while an unpack that did not finish left this input "
                                            "unknown: copy it elsewhere, then unpack with --discard-edits";
      for (const std::string& each : edited) {
        outcome.warnings.push_back(file.shownPath + ": not unpacked: " + output_.shown(each) +
                                   " was edited since unpack; " + advice);
      }
      return true;
    }
    // Files of the old record that the new plan does not write, but that still exist, are queued
    // as left behind; symlink_status also catches a dangling link.
    const std::set<std::string> written(outputs.begin(), outputs.end());
    for (const std::string& each : recordedFilesOf(recorded->second)) {
      std::error_code error;
      if (!written.contains(each) && fs::exists(fs::symlink_status(output_.target(each), error))) {
        outcome.leftBehind.push_back(each);
      }
    }
    return false;
  }

  // Of `edited`, the files whose edit is lost when the input is unpacked
  // anew: a member file or palette twin whose member packs to what the
  // input now holds (an edit packed and copied into the game, say) loses
  // nothing. An edited picture is always kept.
  std::vector<std::string> editsNotCarried(std::vector<std::string> edited, const ManifestInput& recorded,
                                           const FileImage& image) const {
    // When the format or member count has changed, members cannot be paired by index, so every
    // edit counts as lost.
    if (edited.empty() || recorded.format != image.format || recorded.members.size() != image.members.size()) {
      return edited;
    }
    for (std::size_t i = 0; i < image.members.size(); ++i) {
      const ManifestMember& member = recorded.members[i];
      const auto isEdited = [&](const std::string& each) { return std::ranges::find(edited, each) != edited.end(); };
      // Only members with a palette twin are looked at, so edits to any other file stay in the
      // list.
      if (!member.paletteTwin || !(isEdited(member.file) || isEdited(member.paletteTwin->file))) continue;
      const MemberReading now = readMember(output_.path(), member, false, unfinishedBefore_);
      // readMember rebuilds the member from the files on disk; when that matches the input's
      // current content, the member file and its twin both drop out of the list.
      if (now.content && *now.content == image.members[i].content) {
        std::erase(edited, member.file);
        std::erase(edited, member.paletteTwin->file);
      }
    }
    return edited;
  }

  // Once the manifest no longer names them: nothing is left that pack
  // would pass over without a word.
  void removeLeftBehind() {
    for (const std::string& file : leftBehind_) {
      std::error_code error;
      // A failure is reported and marks the run as not all well, but the loop goes on to the
      // remaining files.
      fs::remove(output_.target(file), error);
      if (error) {
        console().err(output_.shown(file) + ": no record names it any more, and it cannot be removed: " +
                      error.message());
        totals_.allWell = false;
      }
    }
  }

  InputOutcome unpackInput(std::size_t index) {
    const InputFile& file = inputs_.files[index];
    InputOutcome outcome;
    // Read even when it clashes: a file that is passed over clashes with nothing.
    const bool findsPalettes = pictures_ && pictures_->findsPalettes();
    // Palettes inside an input are searched for only when pictures look for palettes and
    // looksForPalettesInside agrees.
    const ReadInput input = readInput(file, options_.format, findsPalettes && looksForPalettesInside());
    if (findsPalettes) outcome.palettes = palettesIn(file, input, looksForPalettesInside());
    // A file passed over in a folder is not attempted and leaves no warning, yet still counts
    // toward progress below.
    if (!isPassedOver(file, input)) {
      outcome.attempted = true;
      // A clash is checked before the read state, so a clashing file that could not be read is
      // reported as a clash.
      if (clashes_[index]) {
        outcome.warnings.push_back(file.shownPath + ": not unpacked: " + clashText(*clashes_[index]));
      } else if (input.state != ReadInput::State::read) {
        outcome.warnings.push_back(file.shownPath + ": " + whyNotRead(input));
      } else {
        unpackImage(file, input.image, outcome);
      }
    }
    // Every input reaches this line, so progress counts up to inputs_.files.size().
    progress_->fileDone();
    return outcome;
  }

  void unpackImage(const InputFile& file, const FileImage& image, InputOutcome& outcome) {
    const UnpackPlan plan = planUnpack(image, file.relativePath);
    for (const std::string& rename : plan.renames) outcome.warnings.push_back(file.shownPath + ": " + rename);
    const std::vector<std::string> pictureFiles = picturePaths(image, plan);
    // Member files, then pictures, then the twins that are not empty: this whole list is checked
    // for obstacles and marked unfinished.
    std::vector<std::string> outputs = plan.memberFiles;
    outputs.insert(outputs.end(), pictureFiles.begin(), pictureFiles.end());
    for (const std::string& twin : plan.twinFiles) {
      if (!twin.empty()) outputs.push_back(twin);
    }
    // The refusals come in the order obstacle, kept edits, unfinished list, and nothing has been
    // written when any of them stops the input.
    if (const std::optional<std::string> obstacle = output_.findObstacle(outputs)) {
      outcome.warnings.push_back(file.shownPath + ": not unpacked: " + *obstacle);
      return;
    }
    if (keepsEdits(file, image, outputs, outcome)) {
      outcome.keptEdits = true;
      return;
    }
    // Outputs are put on the unfinished list before writing, so a run cut short leaves them
    // marked; report settles them once the manifest entry is added.
    if (const std::optional<std::string> failure = unfinished_->add(outputs)) {
      outcome.warnings.push_back(file.shownPath + ": not unpacked: " + *failure);
      return;
    }
    outcome.outputs = std::move(outputs);
    std::vector<std::optional<PaletteTwinRecord>> twins;
    // The && means twins are written only when every member was written.
    outcome.written = writeMembers(file, image, plan, outcome) && writeTwins(file, image, plan, twins, outcome);
    if (outcome.written && !pictureFiles.empty()) {
      // Pictures are not made here but queued, to be made by makePictures after every input is
      // read.
      outcome.waiting = WaitingPictures{file.shownPath, file.relativePath, image.layout.header, plan.memberFiles,
                                        pictureFiles};
    }
    for (const Problem& problem : image.problems) {
      outcome.warnings.push_back(file.shownPath + ": " + describeProblem(image, problem));
    }
    outcome.problems = image.problems.size();
    // A written image that has problems is not sound, and so makes allWell false through the
    // totals.
    outcome.sound = outcome.written && image.sound();
    outcome.members = image.members.size();
    if (!outcome.written) return;
    // Only written inputs get an entry, so report adds to the manifest and settles files only for
    // them.
    outcome.manifestEntry = describeInput(image, file.relativePath, plan.memberFiles, {});
    // An input with zero members says "nothing written" instead of a count of bytes.
    const std::string written = outcome.members == 0 ? "nothing written"
                                                     : counted(outcome.bytes, "byte") + " written to " +
                                                           output_.shown(plan.outputPath);
    outcome.results.push_back(file.shownPath + ": " + std::string(formatTitle(image.format)) + ", " +
                              counted(outcome.members, "member") + ", " + written +
                              recordTwins(twins, outcome.manifestEntry->json["members"]));
  }

  // Each twin in the members' records; "; GIMP palette in DIR/X.gpl" for each.
  std::string recordTwins(const std::vector<std::optional<PaletteTwinRecord>>& twins, nlohmann::json& members) const {
    std::string text;
    for (std::size_t i = 0; i < twins.size(); ++i) {
      if (!twins[i]) continue;
      // twins is indexed like the members, so element i of the manifest's members array takes the
      // palette of member i.
      members[i]["palette"] = paletteTwinToJson(*twins[i]);
      text += "; GIMP palette in " + output_.shown(twins[i]->file);
    }
    return text;
  }

  // The PNG beside each member file of a DBE file, when pictures are asked for.
  std::vector<std::string> picturePaths(const FileImage& image, const UnpackPlan& plan) const {
    std::vector<std::string> files;
    if (!pictures_ || image.format != Format::dbe) return files;
    // One PNG per member file, named by pictureFileOf; inputs of other formats, or a run without
    // --pictures, get none.
    for (const std::string& memberFile : plan.memberFiles) files.push_back(pictureFileOf(memberFile));
    return files;
  }

  // "; picture 320 x 200 (header) in DIR/PIC.DBE.png" for each picture written.
  std::string picturesText(const std::vector<std::optional<PictureRecord>>& pictures) const {
    std::string text;
    for (const std::optional<PictureRecord>& picture : pictures) {
      if (picture) text += "; picture " + pictures::sizeText(picture->size) + " in " + output_.shown(picture->file);
    }
    return text;
  }

  bool writeMembers(const InputFile& file, const FileImage& image, const UnpackPlan& plan,
                    InputOutcome& outcome) {
    for (std::size_t i = 0; i < image.members.size(); ++i) {
      const Bytes& content = image.members[i].content;
      if (const std::optional<std::string> error = output_.write(plan.memberFiles[i], content)) {
        outcome.warnings.push_back(file.shownPath + ": cannot write " + output_.shown(plan.memberFiles[i]) + ": " +
                                   *error);
        return false;
      }
      outcome.bytes += content.size();
      progress_->bytesWritten(content.size());
    }
    return true;
  }

  // The GIMP palette beside each member that is a palette of the game.
  bool writeTwins(const InputFile& file, const FileImage& image, const UnpackPlan& plan,
                  std::vector<std::optional<PaletteTwinRecord>>& twins, InputOutcome& outcome) {
    // Sized to the members so recordTwins can index it; a member without a twin stays empty.
    twins.resize(image.members.size());
    for (std::size_t i = 0; i < image.members.size(); ++i) {
      const std::string& twin = plan.twinFiles[i];
      if (twin.empty()) continue;
      const std::string name = memberWhere(file.relativePath, image.format, image.members[i].name);
      const std::string text = pictures::paletteTwinText(image.members[i].content, name);
      const Bytes bytes(text.begin(), text.end());
      if (const std::optional<std::string> error = output_.write(twin, bytes)) {
        outcome.warnings.push_back(file.shownPath + ": cannot write " + output_.shown(twin) + ": " + *error);
        return false;
      }
      // The record keeps the twin's path with the SHA-256 of the exact bytes written.
      twins[i] = PaletteTwinRecord{twin, platform::sha256Hex(bytes)};
    }
    return true;
  }

  std::string clashText(const OutputClash& clash) const {
    const std::string& other = inputs_.files[clash.with].shownPath;
    // insideItsOutput means this input lies inside the other's output; otherwise both inputs map
    // to the same output.
    return clash.insideItsOutput ? "it lies where " + other + " is unpacked"
                                 : "its output would be that of " + other;
  }

  void report(InputOutcome& outcome) {
    for (const std::string& line : outcome.warnings) console().err(line);
    if (pictures_) {
      // With pictures, result lines are held instead of printed, and the input's last held line is
      // tied by index to its waiting pictures.
      pictures_->notePalettes(std::move(outcome.palettes), outcome.keptEdits);
      // Said once the pictures are made, each input's lines in their place.
      for (std::string& line : outcome.results) heldLines_.push_back({std::move(line), std::nullopt});
      if (outcome.waiting) {
        // waiting_ and waitingEntries_ grow together, so index i means the same input in both and
        // in what make returns.
        heldLines_.back().waiting = waiting_.size();
        waiting_.push_back(std::move(*outcome.waiting));
        waitingEntries_.push_back(*outcome.manifestEntry);
      }
    } else {
      for (const std::string& line : outcome.results) console().out(line);
    }
    // A file passed over prints its warnings but adds nothing to the totals or the manifest.
    if (!outcome.attempted) return;
    totals_.add(outcome);
    if (outcome.manifestEntry) {
      manifest_->add(*outcome.manifestEntry);
      // The new entry accounts for both the new outputs and the left-behind files, so both leave
      // the unfinished list.
      unfinished_->settledBy(outcome.outputs);
      unfinished_->settledBy(outcome.leftBehind);
      leftBehind_.insert(leftBehind_.end(), outcome.leftBehind.begin(), outcome.leftBehind.end());
    }
    // A failure can be made to happen here, just after an outcome is recorded.
    throwIfInjectedHere("unpack-report");
  }

  // Each input with pictures gets its entry again, pictures recorded, in
  // the place of the one added before.
  void makePictures(ManifestUpdate& manifest) {
    // made follows waiting_'s order, which is also the order of waitingEntries_.
    const std::vector<MadePictures> made = pictures_->make(waiting_, options_.jobs);
    for (std::size_t i = 0; i < made.size(); ++i) {
      for (const std::string& line : made[i].warnings) console().err(line);
      // Each empty record is a picture not made; each counts as a problem and makes the run not
      // all well.
      const auto missing = static_cast<std::size_t>(std::ranges::count_if(made[i].records, [](const auto& record) { return !record; }));
      totals_.problems += missing;
      totals_.allWell = totals_.allWell && missing == 0;
      nlohmann::json& members = waitingEntries_[i].json["members"];
      for (std::size_t m = 0; m < made[i].records.size(); ++m) {
        if (made[i].records[m]) members[m]["picture"] = pictureRecordToJson(*made[i].records[m]);
      }
      // The entry is added again, now with picture keys, to take the place of the one report
      // added.
      manifest.add(waitingEntries_[i]);
    }
    for (const HeldLine& line : heldLines_) {
      // Held lines come out in report order, with the picture text appended to those tied to
      // pictures.
      console().out(line.waiting ? line.text + picturesText(made[*line.waiting].records) : line.text);
    }
    for (const std::string& line : pictures_->paletteLines()) console().out(line);
  }

  struct HeldLine {
    std::string text;
    std::optional<std::size_t> waiting;  // the pictures whose places it gains
  };

  const UnpackOptions& options_;
  OutputFolder output_;
  std::optional<UnpackPictures> pictures_;  // --pictures
  const InputList inputs_;
  std::vector<std::optional<OutputClash>> clashes_;
  ProgressDisplay* progress_ = nullptr;
  UnpackTotals totals_;
  ManifestUpdate* manifest_ = nullptr;
  UnfinishedFiles* unfinished_ = nullptr;
  std::vector<WaitingPictures> waiting_;
  std::vector<ManifestEntry> waitingEntries_;  // of the inputs waiting_ has, in its order
  std::vector<HeldLine> heldLines_;
  std::map<std::string, ManifestInput> recorded_;  // with --force, by path
  std::set<std::string> unfinishedBefore_;
  std::vector<std::string> leftBehind_;
};

}  // namespace

int runUnpack(const UnpackOptions& options) {
  return Unpacker(options).run();
}

fs::path unpackedBeside(const fs::path& folder) {
  const std::string name = utf8FromPath(folder.filename());
  // A folder without a file name, such as a path ending in a separator, gives an empty path.
  if (name.empty()) return {};
  return folder.parent_path() / pathFromUtf8(unpackedBesideName(name));
}

// The DBE input's member path from outputPathOf is turned into the name of the PNG beside it.
std::string pictureOfDbe(std::string_view inputPath) { return pictureFileOf(outputPathOf(inputPath, Format::dbe)); }

}  // namespace uakm
