// The outcome of one file or console operation, as the failure report shows
// it: an I/O code and the file name that the operation was given.
#pragma once

#include <string>
#include <utility>

namespace platform {

// Codes that mean the same on every platform. Any other non-zero code is the
// operating system's own error number for the refusal.
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFileName = 3;  // a folder on the path is missing, or the name is too long
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;     // also: the name is a folder
inline constexpr int kReadPastEnd = 100;    // a read delivered fewer bytes than asked
inline constexpr int kDiskFull = 101;       // a write took fewer bytes than offered

struct IoStatus {
  int code = 0;
  std::string fileName;
  // The operating system's own error number behind `code`, where it gave one;
  // its text tells a user more than the code's message does.
  int systemError = 0;

  bool ok() const { return code == 0; }
};

// A value together with the status of the operation that produced it; the
// value is meaningful only when the status is ok.
template <typename T>
struct IoResult {
  T value{};
  IoStatus status;

  IoResult(T result) : value(std::move(result)) {}
  IoResult(IoStatus failure) : status(std::move(failure)) {}
};

}  // namespace platform
