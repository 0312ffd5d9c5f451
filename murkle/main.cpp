// Murkle: converts a DBE graphics file of the game into a RAW file, with the
// help of the lzw program that it carries inside itself.
#include <cstdint>
#include <string>
#include <vector>

#include "dbe_file.h"
#include "lzw_tool.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/extension.h"
#include "platform/failure_report.h"
#include "platform/file.h"
#include "platform/file_name.h"
#include "platform/folder_lock.h"
#include "platform/system_error.h"
#include "platform/unexpected_failure.h"

namespace {

using murkle::LzwToolOutcome;
using platform::printLine;

// This is the exit status for a conversion that failed once it had started; argument and
// source-file errors end with the default status 0.
constexpr int kConversionFailed = 1;

void PrintBanner() {
  printLine();
  printLine("Murkle graphical converter used in TEX3_UAKM game.");
  printLine("by uakm.tools@example.org (12/2018) version 1.0");
  printLine();
  printLine("Example:   Murkle input.dbe output.raw");
  printLine();
}

// The lines between two empty lines, and the end of the run.
int Finish(const std::vector<std::string>& Lines, int Status = 0) {
  // Each report is framed by empty lines; the returned status is whatever platform::finishRun
  // makes of Status.
  printLine();
  for (const std::string& Line : Lines) printLine(Line);
  printLine();
  return platform::finishRun(Status);
}

std::vector<std::string> ToolProblems(const LzwToolOutcome& outcome,
                                      const std::string& soubor_zdroj,
                                      const std::string& soubor_cil) {
  // The reason is built once, and only the cases that quote a refused deletion, start or move
  // print it.
  const std::string reason = platform::failureReason(outcome.refusal);
  std::vector<std::string> problems;
  // The three hard failures return one line at once. kNone and kNotMoved fall through and can give
  // up to two lines: an lzw exit with status 1 whose move also failed reports both the incomplete
  // decode and the file left in temp2.
  switch (outcome.failure) {
    case LzwToolOutcome::Failure::kNone:
    case LzwToolOutcome::Failure::kNotMoved:
      break;
    case LzwToolOutcome::Failure::kStaleOutput:
      return {outcome.refusal.fileName +
              ": Error! This file is left from an earlier run and cannot be deleted (" + reason + ")!"};
    case LzwToolOutcome::Failure::kNotStarted:
      return {outcome.refusal.fileName + ": Error! The lzw program cannot be started (" + reason + ")!"};
    case LzwToolOutcome::Failure::kNotDecoded:
      return {soubor_zdroj + ": Error! This file could not be decoded (lzw ended with status " +
              std::to_string(outcome.exitStatus) + ")!"};
  }
  if (outcome.decodedIncompletely()) {
    problems.push_back(soubor_zdroj + ": Error! This file could not be decoded completely!");
  }
  if (outcome.failure == LzwToolOutcome::Failure::kNotMoved) {
    problems.push_back(soubor_cil + ": Error! The decoded data cannot be moved to this file (" + reason +
                    "), it stays in temp2!");
  }
  return problems;
}

std::string FolderLockProblem(const platform::IoStatus& refusal) {
  return refusal.fileName + ": Error! This working folder cannot be locked against other conversions (" +
         platform::failureReason(refusal) + ")!";
}

}  // namespace

int runProgram(int argc, char** argv) {
  PrintBanner();
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  std::string soubor_zdroj;
  std::string soubor_cil;
  // Because the loop runs to arguments.size() inclusive, i reaches 1 only when there is at least
  // one argument and 2 only with two. Further arguments are ignored, and a missing target leaves
  // soubor_cil empty.
  for (std::int32_t i = 0; i <= static_cast<std::int32_t>(arguments.size()); ++i) {
    if (i == 1) soubor_zdroj = arguments[0];
    if (i == 2) soubor_cil = arguments[1];
  }
  // Upper-casing lets ".raw" and ".Raw" match ".RAW". A source with no extension is treated the
  // same as a missing argument.
  const std::string pripona_zdroj = platform::upperCaseAscii(platform::pathExtension(soubor_zdroj));
  const std::string pripona_cil = platform::upperCaseAscii(platform::pathExtension(soubor_cil));
  if (pripona_zdroj.empty()) return Finish({"Error! You must specify the parameters!"});
  if (pripona_cil != ".RAW") return Finish({soubor_cil + ": Error! You must enter a RAW file!"});

  // A name that checkFileName rejects ends the run through check.
  platform::check(platform::checkFileName(soubor_zdroj));
  // The source is only read, so a read-only one converts too.
  platform::IoResult<platform::File> opened = platform::File::openExisting(soubor_zdroj);
  if (!opened.status.ok()) return Finish({soubor_zdroj + ": Error! This file does not exist!"});
  platform::File& zdroj = opened.value;
  // HasDbeMagic reads the first two bytes, and a shorter file ends the run with the failure
  // report.
  if (!murkle::HasDbeMagic(zdroj)) return Finish({soubor_zdroj + ": Error! This is not DBE file!"});
  // lzw would unpack such a payload as an entry archive into the working
  // folder, where its members could overwrite any file.
  if (murkle::PayloadLooksLikeArchive(zdroj)) {
    // The run ends before any working file is written or the lock is taken.
    return Finish({soubor_zdroj + ": Error! This DBE file is damaged, its data is no LZW code stream!"},
                  kConversionFailed);
  }

  printLine("Working... Please wait...");
  printLine();
  // Runs in one working folder share its working files, so they take turns;
  // the turn lasts until the run ends.
  const platform::IoResult<platform::FolderLock> turn = platform::FolderLock::take(".");
  // If the working folder cannot be locked, nothing is copied or run.
  if (!turn.status.ok()) return Finish({FolderLockProblem(turn.status)}, kConversionFailed);
  // CopyPayload also closes zdroj, so the source is not touched after this point; a failed copy
  // ends the run.
  murkle::CopyPayload(zdroj, "temp1");
  const LzwToolOutcome outcome = murkle::runLzwTool(soubor_cil);
  const std::vector<std::string> problems = ToolProblems(outcome, soubor_zdroj, soubor_cil);
  // Any line at all, including the note of an incomplete decode, makes the run end with
  // kConversionFailed.
  if (!problems.empty()) return Finish(problems, kConversionFailed);
  return Finish({soubor_zdroj + " was successfully converted into " + soubor_cil});
}

int main(int argc, char** argv) {
  return platform::runGuarded("Murkle", [&] { return runProgram(argc, argv); });
}
