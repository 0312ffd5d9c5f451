// What the operating system says about a refusal, for messages that tell the
// user why something failed.
#pragma once

#include <string>

#include "io_status.h"

namespace platform {

// The operating system's text for its error number, without a final period
// or line break: "Permission denied" on POSIX, "Access is denied" on Windows.
std::string systemErrorText(int systemError);

// The operating system's text for the refusal behind `status` when it gave
// one, otherwise the failure report's message for the status's code.
std::string failureReason(const IoStatus& status);

}  // namespace platform
