// The failure report that ends a run of Murkle or Tolvane on any failure they
// do not answer with a message of their own:
//
//   Exception EInOutError in module Tolvane at 0040A1B2.
//   The specified file was not found.
//   (an empty line)
//
// Ending the run this way writes out standard output first, puts the report
// on standard error and exits with status 1 at once: no destructor runs, and
// nothing is closed, deleted or renamed, so every file stays as far as it got.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io_status.h"

namespace platform {

inline constexpr std::string_view kIoErrorClass = "EInOutError";
inline constexpr std::string_view kOutOfMemoryClass = "EOutOfMemory";
// The failures of writing out a resource of the running program.
inline constexpr std::string_view kResourceNotFoundClass = "EResNotFound";
inline constexpr std::string_view kFileCreateErrorClass = "EFCreateError";
inline constexpr std::string_view kWriteErrorClass = "EWriteError";

// Ends the run with a report of the given class and message; the message
// gets its final period here.
[[noreturn]] void reportFailure(std::string_view className, std::string_view message);

// An "EInOutError" report with the message for the status's code.
[[noreturn]] void reportIoFailure(const IoStatus& status);

// An "EOutOfMemory" report: "Out of memory".
[[noreturn]] void reportOutOfMemory();

// What a failure throws, in place of ending the process, once
// throwFailuresInsteadOfExiting() has been called: the report's lines.
struct ThrownFailure {
  std::vector<std::string> lines;
};

// For harnesses that run a program's walk many times in one process (the
// fuzz targets): from now on every failure above throws ThrownFailure, and
// nothing is written to standard error. The programs never call this.
void throwFailuresInsteadOfExiting();

// Nothing when the operation succeeded; otherwise ends the run with
// reportIoFailure().
void check(const IoStatus& status);

template <typename T>
T check(IoResult<T> result) {
  check(result.status);
  return std::move(result.value);
}

// The report's lines, without line breaks. `address` is a code address, shown
// as eight upper-case hexadecimal digits.
std::vector<std::string> failureReportLines(std::string_view className,
                                            std::string_view programFileName,
                                            std::uint32_t address, std::string_view message);

// The platform's side: the running program's file name, extension included,
// and the writing of the report followed by the exit with status 1.
std::string programFileName();
[[noreturn]] void writeFailureReportAndExit(const std::vector<std::string>& lines);

}  // namespace platform
