/*
 * Uses the system's text when the status carries an error number, and the code's message
 * otherwise.
 */
#include "system_error.h"

#include "io_messages.h"

namespace platform {

std::string failureReason(const IoStatus& status) {
  if (status.systemError != 0) return systemErrorText(status.systemError);
  return ioErrorMessage(status);
}

}  // namespace platform
