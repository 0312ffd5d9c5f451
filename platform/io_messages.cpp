/*
 * Gives the failure report's text for an I/O status, and ends a report line with a period. Only
 * kInvalidFileName includes the file name.
 */
#include "io_messages.h"

namespace platform {

std::string ioErrorMessage(const IoStatus& status) {
  switch (status.code) {
    case kFileNotFound:
      return "The specified file was not found";
    case kInvalidFileName:
      return "Invalid file name - " + status.fileName;
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "File access denied";
    case kReadPastEnd:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    default:
      // Any other code, negative ones too, shows its number: code 22 gives "I/O error 22".
      return "I/O error " + std::to_string(status.code);
  }
}

std::string withFinalPeriod(std::string_view message) {
  std::string line(message);
  // Only a trailing '.' counts, so a trailing blank still gets a period.
  if (!line.empty() && line.back() != '.') line += '.';
  return line;
}

}  // namespace platform
