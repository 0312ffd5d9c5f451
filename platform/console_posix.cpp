#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

#include "console.h"
#include "io_code_posix.h"

namespace platform {

namespace {

constexpr std::size_t kHeldBackLimit = 4096;

struct StandardOutput {
  StandardOutput() : showEachLine(::isatty(STDOUT_FILENO) == 1) {
    // A reader that went away should be a refused write with a report, not a
    // silent end of the process.
    std::signal(SIGPIPE, SIG_IGN);
  }

  bool showEachLine;
  std::string heldBack;
};

StandardOutput& standardOutput() {
  static StandardOutput output;
  return output;
}

IoStatus writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t moved = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return {ioCodeFromErrno(errno), {}};
    if (moved == 0) return {kDiskFull, {}};
    bytes.remove_prefix(static_cast<std::size_t>(moved));
  }
  return {};
}

}  // namespace

IoStatus writeConsoleLine(std::string_view text) {
  StandardOutput& output = standardOutput();
  output.heldBack.append(text);
  output.heldBack += '\n';
  if (output.showEachLine || output.heldBack.size() >= kHeldBackLimit) return flushConsole();
  return {};
}

IoStatus flushConsole() {
  // Whatever happens, the bytes are not offered twice.
  const std::string bytes = std::exchange(standardOutput().heldBack, {});
  return writeAll(bytes);
}

}  // namespace platform
