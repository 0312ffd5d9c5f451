// The extension of a path as the programs test it, and the upper-casing they
// compare extensions with. Pure text rules, the same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Everything from the last "." to the end, the dot included, when no "\" or
// ":" follows that dot; otherwise empty. "/" does not end the search, so
// "OLD.DIR/DATA" has the extension ".DIR/DATA".
std::string_view pathExtension(std::string_view path);

// Turns a to z into A to Z and leaves every other byte alone, whatever the
// locale.
std::string upperCaseAscii(std::string_view text);

}  // namespace platform
