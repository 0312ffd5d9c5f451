// The console window that a program's lines appear in.
#pragma once

namespace platform {

// Whether the console window was opened for this run alone, as when a user
// drops files onto the program in Explorer: it closes the moment the run
// ends, before anyone could read it. Never so on POSIX, where a terminal
// outlives the programs that it runs.
bool consoleOpenedForThisRun();

}  // namespace platform
