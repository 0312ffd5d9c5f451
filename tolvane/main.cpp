// Tolvane: splits an AP archive of the game into numbered member files
// beside it.
#include <string>
#include <vector>

#include "archive_split.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/extension.h"
#include "platform/unexpected_failure.h"

namespace {

using platform::printLine;

void PrintBanner() {
  printLine();
  printLine("Tolvane is universal extractor used in TEX3_UAKM game.");
  printLine("by uakm.tools@example.org (12/2018) version 1.0");
  printLine();
  printLine("Example:   Tolvane input.ap [output.uakm]");
  printLine();
}

}  // namespace

int runProgram(int argc, char** argv) {
  PrintBanner();
  // Only argument 1 is read; the usage line's [output.uakm] never is.
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const std::string soubor_zdroj = arguments.empty() ? std::string() : arguments.front();
  const std::string pripona_zdroj = platform::upperCaseAscii(platform::pathExtension(soubor_zdroj));
  if (pripona_zdroj.empty()) {
    printLine();
    printLine("Error! You must specify the parameters!");
    printLine();
    return platform::finishRun();
  }
  printLine("Working... Please wait...");
  printLine();
  tolvane::SplitArchive(soubor_zdroj);
  return platform::finishRun();
}

int main(int argc, char** argv) {
  return platform::runGuarded("Tolvane", [&] { return runProgram(argc, argv); });
}
