/*
 * Implements list's report: Lister, a ReadingCommand, counts the files and members it reads and,
 * for each input, prints a table of its members or appends a JSON object for it. Inputs that were
 * not read are counted as not recognised where that is the reason, and any input that could not be
 * read makes the exit status 1. runList uses the palette listing instead when --palettes is set.
 */
#include "uakm/commands/list_command.h"

#include <cstdio>

#include "uakm/commands/input_json.h"
#include "uakm/commands/palette_listing.h"
#include "uakm/console/console_output.h"
#include "uakm/console/wording.h"
#include "uakm/utilities/latin1_text.h"

namespace uakm {

namespace {

// Fixed-width columns keep the table aligned; snprintf cuts a row longer than the 256-byte buffer
// rather than overrunning it.
std::string row(const char* index, const std::string& name, const std::string& offset,
                const std::string& stored, const char* compressed, const std::string& unpacked) {
  char text[256];
  std::snprintf(text, sizeof text, "  %5s  %-17s %12s %12s  %-10s %12s", index, name.c_str(), offset.c_str(),
                stored.c_str(), compressed, unpacked.c_str());
  return text;
}

void printTable(const InputFile& file, const ReportedInput& listed) {
  const FileImage& image = listed.input.image;
  const std::size_t count = image.members.size();
  std::string title = file.shownPath + ": " + std::string(formatTitle(image.format)) + ", " +
                      counted(count, "member") + ", " + counted(listed.input.size, "byte");
  // pictureSizes holds one entry per member, so a DBE file with two members gets two ", picture …"
  // parts in its title.
  for (const pictures::PictureSize& size : listed.pictureSizes) title += ", picture " + pictures::sizeText(size);
  console().out(title);
  console().out(row("#", "name", "offset", "stored", "compressed", "unpacked"));
  for (std::size_t i = 0; i < count; ++i) {
    const Member& member = image.members[i];
    // Members are numbered from 1, names are stored as Latin-1 and converted for output, and an
    // empty name is shown as "-".
    std::string line = row(std::to_string(i + 1).c_str(), member.name.empty() ? "-" : latin1ToUtf8(member.name),
                           std::to_string(member.dataOffset), std::to_string(member.storedLength),
                           member.compressed ? "yes" : "no", std::to_string(listed.unpackedSizes[i]));
    console().out(member.damaged ? line + "  damaged" : line);
  }
}

nlohmann::json membersJson(const ReportedInput& listed) {
  nlohmann::json members = nlohmann::json::array();
  const std::vector<Member>& all = listed.input.image.members;
  for (std::size_t i = 0; i < all.size(); ++i) {
    members.push_back({
        {"index", i + 1},
        {"name", latin1ToUtf8(all[i].name)},
        {"offset", all[i].dataOffset},
        {"storedLength", all[i].storedLength},
        {"compressed", all[i].compressed},
        {"unpackedSize", listed.unpackedSizes[i]},
        {"damaged", all[i].damaged},
    });
    // Both guards are needed because pictureSizes and widthCandidates are empty unless --pictures
    // (and, for the candidates, --json) was given.
    if (i < listed.pictureSizes.size()) members.back()["picture"] = pictureSizeJson(listed.pictureSizes[i]);
    if (i < listed.widthCandidates.size()) {
      nlohmann::json candidates = nlohmann::json::array();
      for (const pictures::WidthCandidate& candidate : listed.widthCandidates[i]) {
        candidates.push_back({{"width", candidate.width}, {"score", candidate.score}});
      }
      // readForReport fills the candidates only alongside a picture size, so this adds a field to
      // the picture object set just above.
      members.back()["picture"]["widthCandidates"] = std::move(candidates);
    }
  }
  return members;
}

class Lister : public ReadingCommand {
 public:
  explicit Lister(const ReadOptions& options) : ReadingCommand(options) {}

 private:
  void reportRead(const InputFile& file, const ReportedInput& listed) override {
    ++files_;
    members_ += listed.input.image.members.size();
    // The counts are updated before this branch, so the summary is the same with or without
    // --json.
    if (!options_.json) return printTable(file, listed);
    nlohmann::json object = fileJson(file.shownPath, listed.input);
    object["members"] = membersJson(listed);
    json_.push_back(std::move(object));
  }

  // A file that is passed over is counted as not recognised but does not make the run fail.
  void notePassedOver() override { ++notRecognised_; }

  void noteNotRead(const ReadInput& input) override {
    // An unreadable input fails the run without being counted as not recognised; a named input
    // that is not recognised does both.
    if (input.state == ReadInput::State::notRecognised) ++notRecognised_;
    failed_ = true;
  }

  // files_ counts only inputs that were read, so files that were passed over or failed appear only
  // in the "not recognised" count or on standard error.
  std::string summary() const override {
    return counted(files_, "file") + ", " + counted(members_, "member") + "; " + std::to_string(notRecognised_) +
           " not recognised";
  }

  bool allWell() const override { return !failed_; }

  std::size_t files_ = 0;
  std::size_t members_ = 0;
  std::size_t notRecognised_ = 0;
  bool failed_ = false;
};

}  // namespace

int runList(const ReadOptions& options) { return options.palettes ? listPalettes(options) : Lister(options).run(); }

}  // namespace uakm
