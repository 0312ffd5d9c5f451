/*
 * Verifies inputs through the shared reading command. Its Verifier counts each input as sound,
 * damaged, not read or passed over, and reports each read file either as a JSON object with a
 * "sound" field or as console lines. The four counts feed the summary line and the verdict of
 * allWell.
 */
#include "uakm/commands/verify_command.h"

#include "uakm/commands/input_json.h"
#include "uakm/console/console_output.h"
#include "uakm/console/wording.h"

namespace uakm {

namespace {

class Verifier : public ReadingCommand {
 public:
  explicit Verifier(const ReadOptions& options) : ReadingCommand(options) {}

 private:
  void reportRead(const InputFile& file, const ReportedInput& read) override {
    const FileImage& image = read.input.image;
    // Each read file lands in exactly one of these two counts, so sound_ + damaged_ is the number
    // checked.
    ++(image.sound() ? sound_ : damaged_);
    if (options_.json) {
      nlohmann::json object = fileJson(file.shownPath, read.input);
      object["sound"] = image.sound();
      // With --json nothing is printed here; the object is kept in json_.
      return json_.push_back(std::move(object));
    }
    if (image.sound()) return console().out(file.shownPath + ": ok");
    // A damaged file gets one line per problem, e.g. "a.dbe: at byte 1234: stream ends before
    // END".
    for (const Problem& problem : image.problems) {
      console().out(file.shownPath + ": " + describeProblem(image, problem));
    }
  }

  void notePassedOver() override { ++passedOver_; }

  // Named files that are unreadable or not recognised.
  void noteNotRead(const ReadInput&) override { ++notChecked_; }

  std::string summary() const override {
    return counted(sound_ + damaged_, "file") + " checked: " + std::to_string(sound_) + " ok, " +
           std::to_string(damaged_) + " with problems; " + std::to_string(notChecked_) + " not checked, " +
           std::to_string(passedOver_) + " passed over as not recognised";
  }

  // Files passed over do not spoil the verdict; damaged or unread ones do.
  bool allWell() const override { return damaged_ == 0 && notChecked_ == 0; }

  std::size_t sound_ = 0;
  std::size_t damaged_ = 0;
  std::size_t notChecked_ = 0;
  std::size_t passedOver_ = 0;
};

}  // namespace

int runVerify(const ReadOptions& options) { return Verifier(options).run(); }

}  // namespace uakm
