/*
 * Builds the failure report and ends the run with it, or throws it as ThrownFailure once a harness
 * has asked for that. Each public entry point takes its own return address, so the address shown
 * lies in the code that called it.
 */
#include "failure_report.h"

#include <cstdio>

#include "io_messages.h"

namespace platform {

namespace {

// Set once by throwFailuresInsteadOfExiting and never cleared.
bool throwFailures = false;

// The address shown is where the failing operation was called from.
std::uint32_t codeAddress(const void* returnAddress) {
  // Only the low 32 bits are kept so the address fits the report's eight digits.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(returnAddress));
}

[[noreturn]] void endRun(std::string_view className, std::string_view message,
                         const void* returnAddress) {
  std::vector<std::string> lines =
      failureReportLines(className, programFileName(), codeAddress(returnAddress), message);
  // Thrown before anything is written, so neither standard output nor standard error is touched.
  if (throwFailures) throw ThrownFailure{std::move(lines)};
  writeFailureReportAndExit(lines);
}

}  // namespace

std::vector<std::string> failureReportLines(std::string_view className,
                                            std::string_view programFileName,
                                            std::uint32_t address, std::string_view message) {
  char hexAddress[9];
  // Nine bytes hold eight digits and the terminating null; for example, 0x40a1b2 becomes
  // "0040A1B2".
  std::snprintf(hexAddress, sizeof hexAddress, "%08X", static_cast<unsigned>(address));
  std::string first = "Exception ";
  first.append(className).append(" in module ").append(programFileName);
  first.append(" at ").append(hexAddress).append(".");
  return {first, withFinalPeriod(message), ""};
}

void throwFailuresInsteadOfExiting() { throwFailures = true; }

void reportFailure(std::string_view className, std::string_view message) {
  // Taken here and not in endRun, whose return address would lie inside this file.
  endRun(className, message, __builtin_return_address(0));
}

void reportIoFailure(const IoStatus& status) {
  endRun(kIoErrorClass, ioErrorMessage(status), __builtin_return_address(0));
}

void reportOutOfMemory() {
  endRun(kOutOfMemoryClass, "Out of memory", __builtin_return_address(0));
}

void check(const IoStatus& status) {
  if (!status.ok()) endRun(kIoErrorClass, ioErrorMessage(status), __builtin_return_address(0));
}

}  // namespace platform
