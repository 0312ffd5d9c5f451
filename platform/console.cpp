/*
 * Ends the run with the failure report when a console write is refused.
 */
#include "console.h"

#include "failure_report.h"

namespace platform {

void printLine(std::string_view text) { check(writeConsoleLine(text)); }

int finishRun(int status) {
  check(flushConsole());
  return status;
}

}  // namespace platform
