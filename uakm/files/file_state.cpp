/*
 * Decides the state of each file a manifest records by reading it from the output folder and
 * comparing its SHA-256 with the recorded hash, and lists files in the folder that no record
 * names. readRecordedFile refuses paths leading outside, absent files, non-regular files and
 * unreadable files. The check functions turn its result into a CheckedFile state, using the set of
 * unfinished files to tell an interrupted write from an edit. A picture may have a pending file
 * beside it holding a new layout not yet in place. The rest builds advice text and reads the
 * manifest's inputs.
 */
#include "uakm/files/file_state.h"

#include <algorithm>
#include <system_error>

#include "platform/command_line.h"
#include "platform/sha256.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/manifest/inside_path.h"
#include "uakm/manifest/manifest_error.h"
#include "uakm/utilities/ascii_text.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// On success bytes is set; missing is set only when nothing exists at the path; otherwise refusal
// says why.
struct ReadFile {
  std::optional<Bytes> bytes;
  bool missing = false;
  std::string refusal;
};

// `kind` and `file` name it in refusals: "picture \"a.png\" is missing".
ReadFile readRecordedFile(const fs::path& folder, const std::string& kind, const std::string& file) {
  const std::string named = kind + " " + inQuotes(withNativeSeparators(file));
  // Checked before touching the disk, so a path leading outside is always refused, never reported
  // missing.
  if (const auto why = whyOutside(file)) {
    return {std::nullopt, false, named + " leads outside " + utf8FromPath(folder) + " (" + *why + ")"};
  }
  const fs::path location = folder / pathFromUtf8(file);
  std::error_code error;
  // If status fails it reports no type, which exists() rejects, so that case is also reported as
  // missing.
  const fs::file_status status = fs::status(location, error);
  if (!fs::exists(status)) return {std::nullopt, true, named + " is missing"};
  if (!fs::is_regular_file(status)) return {std::nullopt, false, named + " is not a regular file"};
  std::string readError;
  std::optional<Bytes> bytes = readWholeFile(location, readError);
  if (!bytes) return {std::nullopt, false, named + " cannot be read: " + readError};
  return {std::move(bytes), false, {}};
}

// A missing file keeps the missing state; every other refusal counts as edited.
CheckedFile refusedFile(ReadFile read) {
  CheckedFile checked;
  checked.state = read.missing ? FileState::missing : FileState::edited;
  checked.refusal = std::move(read.refusal);
  return checked;
}

// A path as a command line takes it, quoted when it holds a space.
}  // namespace

std::string pendingPictureFile(const std::string& pictureFile) {
  return pictureFile + std::string(kPendingPictureSuffix);
}

CheckedFile checkMemberFile(const fs::path& folder, const ManifestMember& member,
                            const std::set<std::string>& unfinished) {
  ReadFile read = readRecordedFile(folder, "file", member.file);
  if (!read.bytes) return refusedFile(std::move(read));
  CheckedFile checked;
  checked.sha256 = platform::sha256Hex(*read.bytes);
  checked.bytes = std::move(read.bytes);
  // With no recorded hash the file is added. A matching hash means written. A mismatch is
  // unfinished only when that file is in the unfinished set.
  if (!member.sha256) {
    checked.state = FileState::added;
  } else if (*member.sha256 == checked.sha256) {
    checked.state = FileState::written;
  } else {
    checked.state = unfinished.contains(member.file) ? FileState::unfinished : FileState::edited;
  }
  return checked;
}

CheckedFile checkPaletteTwin(const fs::path& folder, const PaletteTwinRecord& twin, const std::set<std::string>& unfinished) {
  ReadFile read = readRecordedFile(folder, "palette", twin.file);
  if (!read.bytes) return refusedFile(std::move(read));
  CheckedFile checked;
  checked.sha256 = platform::sha256Hex(*read.bytes);
  checked.bytes = std::move(read.bytes);
  if (checked.sha256 == twin.sha256) {
    checked.state = FileState::written;
  } else {
    checked.state = unfinished.contains(twin.file) ? FileState::unfinished : FileState::edited;
  }
  return checked;
}

CheckedFile checkPicture(const fs::path& folder, const PictureRecord& record, const std::set<std::string>& unfinished) {
  ReadFile read = readRecordedFile(folder, "picture", record.file);
  // An absent picture is not refused yet, because a pending layout may be waiting for it.
  if (!read.bytes && !read.missing) return refusedFile(std::move(read));
  CheckedFile checked;
  if (read.bytes) {
    checked.sha256 = platform::sha256Hex(*read.bytes);
    checked.bytes = std::move(read.bytes);
    if (checked.sha256 == record.sha256) {
      checked.state = FileState::written;
      return checked;
    }
  }
  // A pending file matching the recorded hash is a layout change cut short. It waits if the
  // picture is absent or still holds the replaced layout's bytes. Otherwise the picture was edited
  // over it and is marked as such.
  if (record.replaces) {
    ReadFile pending = readRecordedFile(folder, "picture", pendingPictureFile(record.file));
    if (pending.bytes && platform::sha256Hex(*pending.bytes) == record.sha256) {
      if (!checked.bytes || checked.sha256 == record.replaces->sha256) {
        return {FileState::waiting, std::move(pending.bytes), record.sha256, {}, false};
      }
      checked.editedOverWaiting = true;
    }
  }
  // No picture and no waiting layout: the refusal as missing.
  if (!checked.bytes) return refusedFile(std::move(read));
  checked.state = unfinished.contains(record.file) ? FileState::unfinished : FileState::edited;
  return checked;
}

std::string_view fileStateName(FileState state) {
  switch (state) {
    // The state written is shown as "unchanged"; a value outside the enumeration falls back to
    // "edited".
    case FileState::written: return "unchanged";
    case FileState::edited: return "edited";
    case FileState::added: return "added";
    case FileState::missing: return "missing";
    case FileState::unfinished: return "unfinished";
    case FileState::waiting: return "waiting";
  }
  return "edited";
}

std::vector<std::string> editedFilesOf(const fs::path& folder, const ManifestInput& input,
                                       const std::set<std::string>& unfinished) {
  std::vector<std::string> edited;
  for (const ManifestMember& member : input.members) {
    const FileState state = checkMemberFile(folder, member, unfinished).state;
    // Members count when edited or added; pictures and palette twins only when edited. Missing and
    // unfinished files are never listed. Each check reads and hashes the file again.
    if (state == FileState::edited || state == FileState::added) edited.push_back(member.file);
    if (member.picture && checkPicture(folder, *member.picture, unfinished).state == FileState::edited) {
      edited.push_back(member.picture->file);
    }
    if (member.paletteTwin && checkPaletteTwin(folder, *member.paletteTwin, unfinished).state == FileState::edited) {
      edited.push_back(member.paletteTwin->file);
    }
  }
  return edited;
}

std::vector<std::string> recordedFilesOf(const ManifestInput& input) {
  std::vector<std::string> files;
  for (const ManifestMember& member : input.members) {
    files.push_back(member.file);
    if (member.paletteTwin) files.push_back(member.paletteTwin->file);
    if (member.picture) {
      files.push_back(member.picture->file);
      // The pending name is listed for every picture, present or not, so unrecordedFiles passes
      // over it.
      files.push_back(pendingPictureFile(member.picture->file));
    }
  }
  return files;
}

std::vector<std::string> unrecordedFiles(const fs::path& folder, const std::set<std::string>& recorded,
                                         const fs::path& passOver) {
  std::vector<std::string> files;
  std::error_code error;
  // An empty passOver skips nothing. Otherwise it and each directory are compared in canonical
  // form, so different spellings of one folder match.
  const fs::path skipped = passOver.empty() ? fs::path() : fs::weakly_canonical(passOver, error);
  fs::recursive_directory_iterator walk(folder, error);
  for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
    if (walk->is_directory(error) && !skipped.empty() && fs::weakly_canonical(walk->path(), error) == skipped) {
      // The folder itself is listed, but nothing under it is visited.
      walk.disable_recursion_pending();
      continue;
    }
    if (!walk->is_regular_file(error)) continue;
    const std::string file = genericUtf8FromPath(walk->path().lexically_relative(folder));
    // The tool's own files: the manifest, the unfinished list and any path holding
    // ".uakm-partial-".
    const bool ours = file == kManifestName || file == kUnfinishedName || file.find(".uakm-partial-") != std::string::npos;
    const bool pending = file.ends_with(kPendingPictureSuffix) &&
                         recorded.contains(file.substr(0, file.size() - kPendingPictureSuffix.size()));
    if (!ours && !pending && !recorded.contains(file)) files.push_back(file);
  }
  // Sorted, so the list does not depend on the order the walk visits files.
  std::sort(files.begin(), files.end());
  return files;
}

std::string unfinishedAdvice(const fs::path& folder, const std::string& inputPath, bool pictures) {
  // A folder argument is mirrored under its own name; a file argument is
  // recorded by its name alone.
  const std::string argument = inputPath.substr(0, inputPath.find('/'));
  std::error_code error;
  // Made absolute and normalised, so the advised command works from the input's folder through -C.
  const std::string output = utf8FromPath(fs::absolute(folder, error).lexically_normal());
  return "run the unpack that was cut short again to finish it, from the folder that holds " + argument + ": uakm unpack --force " +
         (pictures ? "--pictures " : "") + "-C " + platform::quoteArgument(output) + " " + platform::quoteArgument(argument);
}

std::string editedOverWaitingAdvice(const fs::path& folder, const std::string& pictureFile) {
  const std::string png = utf8FromPath((folder / pathFromUtf8(pictureFile)).lexically_normal());
  const std::string pending = utf8FromPath((folder / pathFromUtf8(pendingPictureFile(pictureFile))).lexically_normal());
  return "picture " + inQuotes(png) + " was edited while a change of its layout, cut short, waited in " +
         inQuotes(pending) + "; keep your edit with: uakm picture --keep-edit " + platform::quoteArgument(png) +
         " (the picture goes back to its earlier layout), or throw your edit away by deleting " + inQuotes(png) +
         " (the new layout takes its place)";
}

// An absent or unreadable manifest gives no inputs. A ManifestError in any entry drops every input
// gathered so far, so a partial list is never returned.
std::vector<ManifestInput> recordedInputs(const fs::path& folder) {
  std::vector<ManifestInput> inputs;
  std::string error;
  const std::optional<Bytes> text = readWholeFile(folder / pathFromUtf8(kManifestName), error);
  if (!text) return inputs;
  try {
    Manifest::forEachEntry({reinterpret_cast<const char*>(text->data()), text->size()},
                           [&](ManifestEntry& entry, const std::string& where) {
                             inputs.push_back(readManifestInput(entry.json, where));
                           });
  } catch (const ManifestError&) {
    inputs.clear();
  }
  return inputs;
}

}  // namespace uakm
