/*
 * Checks each PNG given to the picture command and refuses those that are DBE files, RAW files or
 * missing. The rest go in one batch to changePictures, or one by one to keepEarlierLayout with
 * --keep-edit. Results are then told in the order the PNGs were given, with refusals and changes
 * interleaved. The two layOut functions pass a manifest folder straight through to changePicture
 * and changePictures.
 */
#include "uakm/commands/picture_command.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "uakm/console/console_output.h"
#include "uakm/files/file_state.h"
#include "uakm/commands/unpack_command.h"
#include "uakm/files/output_naming.h"
#include "uakm/utilities/ascii_text.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& file) {
  std::error_code error;
  return fs::exists(pathFromUtf8(file), error);
}

// Why `given` cannot be a picture that unpack --pictures wrote, in words
// that lead to the one it may have meant; nothing when it may be one.
std::optional<std::string> whyNotAPicture(const std::string& given) {
  // Lower-cased so that suffixes such as ".DBE" or ".Raw" are caught too.
  const std::string lower = lowerAscii(given);
  if (lower.ends_with(".dbe")) {
    const std::string name = genericUtf8FromPath(pathFromUtf8(given).filename());
    const std::string png = pictureOfDbe(name);
    return given + ": a DBE file of the game, not a picture that unpack wrote; write its picture with\n" +
           "  uakm unpack --pictures -C UNPACKED " + given + "\nthen lay out UNPACKED/.../" + png + " again";
  }
  if (lower.ends_with(".raw")) {
    // The refusal names the PNG beside the RAW file when it exists, and otherwise points the user
    // to unpack.
    const std::string png = pictureFileOf(given);
    if (exists(png)) return given + ": the RAW file of a picture; give the picture beside it: " + png;
    return given + ": a RAW file with no picture beside it; unpack its DBE file with --pictures to have one";
  }
  // A PNG deleted while a change of its layout waited beside it is the
  // user's way to let that change take its place.
  if (!exists(given) && !exists(given + std::string(kPendingPictureSuffix))) return given + ": no such file";
  return std::nullopt;
}

}  // namespace

int runPicture(const PictureOptions& options) {
  bool allChanged = true;
  std::vector<std::optional<std::string>> refusals;
  std::vector<fs::path> pngs;
  for (const std::string& png : options.pngs) {
    refusals.push_back(whyNotAPicture(png));
    if (!refusals.back()) pngs.push_back(pathFromUtf8(png));
  }
  std::vector<PictureChange> changes;
  if (options.keepEdit) {
    for (const fs::path& png : pngs) changes.push_back(keepEarlierLayout(png));
  } else {
    changes = changePictures(pngs, options.choice);
  }
  auto change = changes.begin();
  // changes holds one entry for each accepted PNG, in order, so the iterator moves only past
  // entries that were not refused; this needs one change back for each path handed over.
  for (const std::optional<std::string>& why : refusals) {
    if (why) {
      console().err(*why);
      allChanged = false;
      continue;
    }
    const PictureChange& done = *change++;
    if (done.changed) {
      console().out(done.message);
    } else {
      console().err(done.message);
      allChanged = false;
    }
  }
  return allChanged ? 0 : 1;
}

PictureChange layOutPicture(const fs::path& manifestFolder, const std::string& pictureFile, const PictureChoice& choice) {
  return changePicture(manifestFolder, pictureFile, choice);
}

std::vector<PictureChange> layOutPictures(const fs::path& manifestFolder, const std::vector<std::string>& pictureFiles,
                                          const PictureChoice& choice) {
  return changePictures(manifestFolder, pictureFiles, choice);
}

}  // namespace uakm
