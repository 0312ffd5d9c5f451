/*
 * Gives the failure report's Linux side: the program's name and the report written to standard
 * error before an immediate exit.
 */
#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "console.h"
#include "failure_report.h"

namespace platform {

std::string programFileName() {
  std::error_code error;
  const std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe", error);
  // Falls back to the short name the program was invoked by when the link cannot be read.
  if (!error) return running.filename().string();
  return program_invocation_short_name;
}

void writeFailureReportAndExit(const std::vector<std::string>& lines) {
  (void)flushConsole();
  std::string report;
  for (const std::string& line : lines) report.append(line).append("\n");
  // Nothing is left to do when standard error refuses the report too.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, report.data(), report.size());
  // _Exit runs no destructors or atexit handlers, so files stay as far as they got.
  std::_Exit(1);
}

}  // namespace platform
