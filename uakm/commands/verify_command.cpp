// uakm verify: reads and decodes every file in memory and says whether it is
// sound; writes nothing.
#include "uakm/cli/command_options.h"
#include "uakm/cli/subcommands.h"
#include "uakm/commands/commands.h"
#include "uakm/commands/input_json.h"
#include "uakm/console/console_output.h"
#include "uakm/console/wording.h"
#include "uakm/files/input_reading.h"
#include "uakm/utilities/parallel_runner.h"

namespace uakm {

namespace {

ReadInput verifyFile(const InputFile& file, std::optional<Format> forced) {
  ReadInput input = readInput(file, forced);
  for (Member& member : input.image.members) Bytes().swap(member.content);
  return input;
}

struct VerifyTotals {
  std::size_t sound = 0;
  std::size_t damaged = 0;
  std::size_t failed = 0;         // named files that are unreadable or not recognised
  std::size_t passedOver = 0;     // files in folders that are not recognised
};

class Verifier {
 public:
  explicit Verifier(const ReadOptions& options) : options_(options), inputs_(collectInputs(options.paths)) {}

  int run() {
    for (const std::string& error : inputs_.errors) console().err(error);
    runInParallelInOrder<ReadInput>(
        inputs_.files.size(), 0,
        [&](std::size_t index) { return verifyFile(inputs_.files[index], options_.format); },
        [&](ReadInput& input) { report(inputs_.files[reported_++], input); });
    if (options_.json) {
      console().out(jsonText(json_));
    } else {
      console().out(counted(totals_.sound + totals_.damaged, "file") + " checked: " +
                    std::to_string(totals_.sound) + " ok, " + std::to_string(totals_.damaged) +
                    " with problems; " + std::to_string(totals_.failed) + " not checked, " +
                    std::to_string(totals_.passedOver) + " passed over as not recognised");
    }
    const bool allWell = inputs_.errors.empty() && totals_.damaged == 0 && totals_.failed == 0;
    return allWell ? 0 : 1;
  }

 private:
  void report(const InputFile& file, const ReadInput& input) {
    if (input.state == ReadInput::State::read) return reportRead(file, input);
    const bool unreadable = input.state == ReadInput::State::unreadable;
    if (!unreadable && !file.named) {
      ++totals_.passedOver;
      return;
    }
    ++totals_.failed;
    const std::string error = unreadable ? "cannot be read: " + input.error : "not recognised";
    console().err(file.shownPath + ": " + error);
    if (options_.json) json_.push_back(failedFileJson(file.shownPath, error));
  }

  void reportRead(const InputFile& file, const ReadInput& input) {
    const FileImage& image = input.image;
    ++(image.sound() ? totals_.sound : totals_.damaged);
    if (options_.json) {
      nlohmann::json object = fileJson(file.shownPath, input);
      object["sound"] = image.sound();
      return json_.push_back(std::move(object));
    }
    if (image.sound()) return console().out(file.shownPath + ": ok");
    for (const Problem& problem : image.problems) {
      console().out(file.shownPath + ": " + describeProblem(image, problem));
    }
  }

  const ReadOptions& options_;
  const InputList inputs_;
  std::size_t reported_ = 0;
  VerifyTotals totals_;
  nlohmann::json json_ = nlohmann::json::array();
};

}  // namespace

int runVerify(const ReadOptions& options) { return Verifier(options).run(); }

void addVerifyCommand(CLI::App& app, CommandRun& chosen) {
  addReadingCommand(app, chosen, "verify",
                    "Read and decode every file in memory and report each problem; writes nothing",
                    runVerify);
}

}  // namespace uakm
