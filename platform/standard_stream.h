// Standard output and standard error as uakm writes them: one call per piece
// of text, written through at once, nothing held back. The text is UTF-8; on
// Windows it is turned into the console's code page, or the ANSI code page
// when the stream is redirected, as the other programs write their lines.
#pragma once

#include <string_view>

#include "io_status.h"

namespace platform {

enum class StandardStream { output, error };

// Whether the stream is shown to a user: a terminal, or a console window.
bool isTerminal(StandardStream stream);

// `text` followed by the platform's line break.
IoStatus writeStreamLine(StandardStream stream, std::string_view text);

// `text` as it is, for a display that rewrites its line with "\r".
IoStatus writeStreamText(StandardStream stream, std::string_view text);

}  // namespace platform
