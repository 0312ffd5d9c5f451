#include <windows.h>

#include <string>
#include <utility>

#include "console.h"
#include "handle_write_win32.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

constexpr std::size_t kHeldBackLimit = 4096;

struct StandardOutput {
  StandardOutput() : handle(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    DWORD mode = 0;
    showEachLine = ::GetConsoleMode(handle, &mode) != 0;
    // A console shows its own code page; a file or pipe gets the system's
    // ANSI one, as other Windows programs write them.
    codePage = showEachLine ? ::GetConsoleOutputCP() : ::GetACP();
  }

  HANDLE handle;
  bool showEachLine = false;
  unsigned codePage = CP_ACP;
  std::string heldBack;
};

StandardOutput& standardOutput() {
  static StandardOutput output;
  return output;
}

}  // namespace

IoStatus writeConsoleLine(std::string_view text) {
  StandardOutput& output = standardOutput();
  output.heldBack.append(toCodePage(text, output.codePage));
  output.heldBack += "\r\n";
  if (output.showEachLine || output.heldBack.size() >= kHeldBackLimit) return flushConsole();
  return {};
}

IoStatus flushConsole() {
  StandardOutput& output = standardOutput();
  // Whatever happens, the bytes are not offered twice.
  const std::string bytes = std::exchange(output.heldBack, {});
  return writeAllToHandle(output.handle, bytes);
}

}  // namespace platform
