// Standard output as Murkle and Tolvane use it: whole lines, each ending in
// the platform's line break (CR LF on Windows, where the text is also turned
// into the console's code page, or the ANSI code page when redirected).
//
// On a terminal each line is shown as soon as it is written; redirected
// output is held back and written in larger pieces, and everything is written
// out before the failure report and at the end of the run.
#pragma once

#include <string_view>

#include "io_status.h"

namespace platform {

// Writes one line; a refused write ends the run with the failure report.
void printLine(std::string_view text = {});

// Writes out what is held back and returns the run's exit status, `status`;
// a refused write ends the run with the failure report instead.
int finishRun(int status = 0);

// The platform's side of the above, which reports refusals instead of ending
// the run.
IoStatus writeConsoleLine(std::string_view text);
IoStatus flushConsole();

}  // namespace platform
