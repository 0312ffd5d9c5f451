// uakm: lists, checks, unpacks and packs the game's data files, many at once.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/arguments.h"
#include "platform/console_window.h"
#include "platform/disk_flush.h"
#include "uakm/cli/dropped_paths.h"
#include "uakm/cli/subcommands.h"
#include "uakm/cli/usage_errors.h"
#include "uakm/console/console_output.h"
#include "platform/unexpected_failure.h"

namespace {

int parseAndRun(CLI::App& app, std::vector<std::string> arguments, const uakm::CommandRun& chosen) {
  if (!arguments.empty() && arguments.front() == "help") {
    return uakm::showHelp(app, {arguments.begin() + 1, arguments.end()});
  }
  if (!arguments.empty() && !arguments.front().starts_with('-') && !uakm::isCommandName(app, arguments.front())) {
    return uakm::reportUnknownCommand(app, arguments.front());
  }
  // CLI11 takes the arguments last one first.
  std::reverse(arguments.begin(), arguments.end());
  try {
    app.parse(arguments);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    return uakm::reportParseError(app, error);
  }
  return chosen();
}

// A console window that closes with the run would take the results with it.
void waitForTheUser() {
  uakm::console().out("Press Enter to close.");
  for (int c = std::getchar(); c != '\n' && c != EOF;) c = std::getchar();
}

}  // namespace

int runProgram(int argc, char** argv) {
  // For `make bench` alone, which measures what flushing files to the disk
  // costs; a user has no reason to turn it off (docs/performance.md).
  if (std::getenv("UAKM_BENCH_NO_DISK_FLUSH") != nullptr) platform::setDiskFlushing(false);
  const std::vector<std::string> arguments = platform::utf8Arguments(argc, argv);

  CLI::App app("Lists, checks, unpacks and packs the data files of TEX3-UAKM: entry archives, AP archives, "
               "DBE files and code streams, recognised by their content.",
               "uakm");
  app.set_version_flag("--version", "uakm " UAKM_VERSION);
  // Else a path such as /data/x would be read as an option on Windows; the
  // commands inherit this when they are added.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  app.footer("uakm help COMMAND shows the options of one command.");
  uakm::CommandRun chosen;
  uakm::addListCommand(app, chosen);
  uakm::addVerifyCommand(app, chosen);
  uakm::addUnpackCommand(app, chosen);
  uakm::addPackCommand(app, chosen);
  uakm::addPictureCommand(app, chosen);
  uakm::addViewCommand(app, chosen);

  int status = uakm::werePathsDropped(app, arguments) ? uakm::handleDroppedPaths(arguments)
                                                      : parseAndRun(app, arguments, chosen);
  if (uakm::console().failed()) status = std::max(status, 1);
  if (platform::consoleOpenedForThisRun()) waitForTheUser();
  return status;
}

int main(int argc, char** argv) {
  return platform::runGuarded("uakm", [&] { return runProgram(argc, argv); });
}
