/*
 * Reads each input for list and verify, keeping only what a report needs, and routes each result
 * to the hooks of a ReadingCommand. run prints the errors the walk collected, reads the inputs in
 * parallel through forEachInput, and hands each result to report in input order. report sends a
 * read input to reportRead; otherwise it either passes the file over silently or counts it, prints
 * why on standard error and adds a failed entry to the JSON. The exit status combines the walk's
 * errors with the subclass's allWell.
 */
#include "uakm/commands/input_outline.h"

#include "uakm/commands/input_json.h"
#include "uakm/console/console_output.h"
#include "uakm/pictures/own_palette.h"

namespace uakm {

namespace {

// Each member's unpacked size is taken before its content is dropped, so the report keeps sizes
// without holding every member's bytes.
ReportedInput readForReport(const InputFile& file, const ReadOptions& options) {
  ReportedInput read{readInput(file, options.format), {}, {}, {}};
  const FileImage& image = read.input.image;
  // Decided once per input, so pictureSizes gets either one entry per member or none at all, which
  // list relies on when it indexes by member.
  const bool pictures = options.pictures && read.input.state == ReadInput::State::read && image.format == Format::dbe;
  for (Member& member : read.input.image.members) {
    read.unpackedSizes.push_back(member.content.size());
    if (pictures) {
      const auto place = pictures::findOwnPalette(member.content, image.layout.header);
      const auto pixels = pictures::splitRaw(member.content, place).pixels;
      read.pictureSizes.push_back(pictures::findPictureSize(pixels, image.layout.header));
      // Width candidates are gathered only for JSON output and are pushed right after the picture
      // size, so both vectors stay aligned by member index.
      if (options.json) read.widthCandidates.push_back(pictures::widthCandidates(pixels));
    }
    // Swapping with an empty buffer frees the capacity, which clear() would keep, while other
    // inputs are still being read.
    Bytes().swap(member.content);
  }
  return read;
}

}  // namespace

// Only a file found by walking a folder is passed over; a file named on the command line that is
// not recognised is still reported as an error.
bool isPassedOver(const InputFile& file, const ReadInput& input) {
  return input.state == ReadInput::State::notRecognised && !file.named;
}

std::string whyNotRead(const ReadInput& input) {
  return input.state == ReadInput::State::unreadable ? "cannot be read: " + input.error : "not recognised";
}

ReadingCommand::ReadingCommand(const ReadOptions& options)
    : options_(options), inputs_(collectInputs(options.paths)) {}

int ReadingCommand::run() {
  for (const std::string& error : inputs_.errors) console().err(error);
  forEachInput<ReportedInput>(
      inputs_, 0, [&](std::size_t index) { return readForReport(inputs_.files[index], options_); },
      [&](const InputFile& file, ReportedInput& read) { report(file, read); });
  console().out(options_.json ? jsonText(json_) : summary());
  // One error from the walk is enough for status 1, even when every read input was well.
  return inputs_.errors.empty() && allWell() ? 0 : 1;
}

void ReadingCommand::report(const InputFile& file, const ReportedInput& read) {
  // The order matters: a read input is reported, an unnamed unrecognised one is only counted, and
  // anything else gets an error line and, with --json, a failed entry.
  if (read.input.state == ReadInput::State::read) return reportRead(file, read);
  if (isPassedOver(file, read.input)) return notePassedOver();
  noteNotRead(read.input);
  const std::string why = whyNotRead(read.input);
  console().err(file.shownPath + ": " + why);
  if (options_.json) json_.push_back(failedFileJson(file.shownPath, why));
}

}  // namespace uakm
