/*
 * Answers false on every call, since POSIX never opens a console for one run alone.
 */
#include "console_window.h"

namespace platform {

bool consoleOpenedForThisRun() { return false; }

}  // namespace platform
