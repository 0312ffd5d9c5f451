// Running another program to its end.
#pragma once

#include <string>
#include <vector>

#include "io_status.h"

namespace platform {

// Starts `program` (a path; one without a folder lies in the working folder)
// with `parameters`, in the working folder and out of the user's sight: no
// window on Windows, standard input, output and error on the null device on
// POSIX. Waits for it to end and gives its exit status; a program ended by a
// signal gives 128 plus the signal's number. A program that cannot be started
// gives the refusal, with `program` as its file name.
IoResult<int> runHiddenAndWait(const std::string& program,
                               const std::vector<std::string>& parameters);

}  // namespace platform
