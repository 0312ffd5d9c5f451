// Stored names are bytes in no declared code page, but JSON holds Unicode
// text: each byte travels as the character of the same number (Latin-1), so
// every name survives the trip and a plain ASCII name reads as itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uakm {

std::string latin1ToUtf8(std::string_view bytes);

// Nothing when `text` holds a character above U+00FF or is not UTF-8.
std::optional<std::string> utf8ToLatin1(std::string_view text);

}  // namespace uakm
