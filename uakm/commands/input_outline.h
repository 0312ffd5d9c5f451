// What the commands that read inputs share: the inputs walked from the paths
// given, each read on a thread of its own and reported in the order of the
// inputs, and what is said of an input that could not be read. list and
// verify are nothing but this outline and their reports (ReadingCommand);
// unpack runs its own job in it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "uakm/files/input_reading.h"
#include "uakm/files/input_walk.h"
#include "uakm/pictures/picture_size.h"
#include "uakm/utilities/parallel_runner.h"

namespace uakm {

// list and verify: [--json] [--format F] FILE|FOLDER...
struct ReadOptions {
  std::vector<std::string> paths;  // files and folders, as given
  std::optional<Format> format;    // --format: forces it for the files named
  bool json = false;
  bool pictures = false;  // list --pictures: the size of each DBE file's picture
  bool palettes = false;  // list --palettes: the palettes found, in place of the members
};

// A file found in a folder that is not recognised is passed over in silence.
bool isPassedOver(const InputFile& file, const ReadInput& input);

// "cannot be read: why" or "not recognised", for an input that was not read.
std::string whyNotRead(const ReadInput& input);

// Calls work(index) for every input on at most `jobs` threads (0: one per
// core) and hands each result to report(file, result) in input order.
template <typename Result>
void forEachInput(const InputList& inputs, unsigned jobs, const std::function<Result(std::size_t)>& work,
                  const std::function<void(const InputFile&, Result&)>& report) {
  std::size_t reported = 0;
  runInParallelInOrder<Result>(inputs.files.size(), jobs, work,
                               [&](Result& result) { report(inputs.files[reported++], result); });
}

// An input read for a report: its members' contents are dropped as soon as
// it is read, and only their sizes kept, and with --pictures the size of
// each DBE member's picture.
struct ReportedInput {
  ReadInput input;
  std::vector<std::uint64_t> unpackedSizes;
  std::vector<pictures::PictureSize> pictureSizes;  // one per member, or none
  // With --pictures --json, the guess's best widths for each picture.
  std::vector<std::vector<pictures::WidthCandidate>> widthCandidates;
};

// A command that reads every input, writes nothing, and reports each in
// order: a line per problem or a table, or one JSON array; then a summary.
class ReadingCommand {
 public:
  virtual ~ReadingCommand() = default;
  // The exit status: 0 when all was well.
  int run();

 protected:
  explicit ReadingCommand(const ReadOptions& options);

  virtual void reportRead(const InputFile& file, const ReportedInput& read) = 0;
  virtual void notePassedOver() = 0;
  virtual void noteNotRead(const ReadInput& input) = 0;
  virtual std::string summary() const = 0;
  virtual bool allWell() const = 0;

  const ReadOptions& options_;
  nlohmann::json json_ = nlohmann::json::array();

 private:
  void report(const InputFile& file, const ReportedInput& read);

  const InputList inputs_;
};

}  // namespace uakm
