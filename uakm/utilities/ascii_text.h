// Small pieces of text handling: names compared the way Windows compares
// them, and names quoted in messages.
#pragma once

#include <string>
#include <string_view>

namespace uakm {

// Only A to Z change: letter case beyond ASCII is left as it is.
char lowerAscii(char c);
std::string lowerAscii(std::string_view text);

// "\"name\""
std::string inQuotes(std::string_view text);

}  // namespace uakm
