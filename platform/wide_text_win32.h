// Text across the Win32 boundary: the programs keep their text in UTF-8,
// Windows takes and gives UTF-16, and byte streams such as the console want
// the text in a code page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 text, and names kept as WTF-8 (see wide_text.h).
std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view wide);

// The text in code page `codePage`; a character that the code page lacks
// becomes the code page's default character.
std::string toCodePage(std::string_view utf8, unsigned codePage);

}  // namespace platform
