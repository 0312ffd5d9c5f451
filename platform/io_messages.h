// The texts that the failure report shows for I/O codes.
#pragma once

#include <string>
#include <string_view>

#include "io_status.h"

namespace platform {

// The message for a failed status, without the final period.
std::string ioErrorMessage(const IoStatus& status);

// The message as its report line shows it: with a final "." unless it is
// empty or already ends in one.
std::string withFinalPeriod(std::string_view message);

}  // namespace platform
