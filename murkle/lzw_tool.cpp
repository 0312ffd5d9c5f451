#include "lzw_tool.h"

#include "extract_res.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace murkle {

namespace {

using Failure = LzwToolOutcome::Failure;

const std::string kToolFile = "lzw.exe";
const std::string kPayloadFile = "temp1";
const std::string kDecodedFile = "temp2";

// lzw's status after a run that wrote its output but found the stream
// damaged or could not write all of it.
constexpr int kLzwIncomplete = 1;

LzwToolOutcome RunTool() {
  const platform::IoStatus cleared = platform::deleteFile(kDecodedFile);
  if (!cleared.ok() && cleared.code != platform::kFileNotFound) {
    return {Failure::kStaleOutput, cleared};
  }
  const platform::IoResult<int> run =
      platform::runHiddenAndWait(kToolFile, {"d", kPayloadFile, kDecodedFile});
  if (!run.status.ok()) return {Failure::kNotStarted, run.status};
  const bool wroteOutput = run.value == 0 || run.value == kLzwIncomplete;
  if (!wroteOutput || !platform::fileExists(kDecodedFile)) {
    return {Failure::kNotDecoded, {}, run.value};
  }
  return {Failure::kNone, {}, run.value};
}

}  // namespace

bool LzwToolOutcome::decodedIncompletely() const {
  return exitStatus == kLzwIncomplete && (failure == Failure::kNone || failure == Failure::kNotMoved);
}

LzwToolOutcome runLzwTool(const std::string& soubor_cil) {
  ExtractRes("EXEFILE", "lzw_exe", kToolFile);
  LzwToolOutcome outcome = RunTool();
  // Whatever happened, the tool has ended; a file that cannot be deleted
  // simply stays.
  (void)platform::deleteFile(kToolFile);
  (void)platform::deleteFile(kPayloadFile);
  if (outcome.failure != Failure::kNone) return outcome;

  const platform::IoStatus moved = platform::moveFileReplacing(kDecodedFile, soubor_cil);
  if (!moved.ok()) {
    outcome.failure = Failure::kNotMoved;
    outcome.refusal = moved;
  }
  return outcome;
}

}  // namespace murkle
