#include "console.h"

#include "failure_report.h"

namespace platform {

void printLine(std::string_view text) { check(writeConsoleLine(text)); }

int finishRun() {
  check(flushConsole());
  return 0;
}

}  // namespace platform
