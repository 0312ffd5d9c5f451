/*
 * Writes UTF-8 text straight to the standard output or error descriptor, retrying until all of it
 * is written, and checks whether a stream is a terminal.
 */
#include <unistd.h>

#include <cerrno>
#include <string>

#include "io_code_posix.h"
#include "standard_stream.h"

namespace platform {

namespace {

int descriptor(StandardStream stream) {
  return stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool isTerminal(StandardStream stream) { return ::isatty(descriptor(stream)) == 1; }

IoStatus writeStreamText(StandardStream stream, std::string_view text) {
  while (!text.empty()) {
    // A partial write drops what was written and loops on the rest.
    const ssize_t moved = ::write(descriptor(stream), text.data(), text.size());
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return refusalFromErrno(errno, {});
    // A write that moves nothing is reported as kDiskFull.
    if (moved == 0) return {kDiskFull, {}};
    text.remove_prefix(static_cast<std::size_t>(moved));
  }
  return {};
}

IoStatus writeStreamLine(StandardStream stream, std::string_view text) {
  // The text and its break are joined into one buffer, so they go out in one writeStreamText call.
  std::string line(text);
  line += '\n';
  return writeStreamText(stream, line);
}

}  // namespace platform
