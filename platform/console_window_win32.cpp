#include <windows.h>

#include "console_window.h"

namespace platform {

// A console that only this process is attached to was made for it. Standard
// input must be that console too, or nobody could answer a wait for Enter.
bool consoleOpenedForThisRun() {
  DWORD processes[2];
  DWORD mode = 0;
  return ::GetConsoleProcessList(processes, 2) == 1 &&
         ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace platform
