// Names as Windows keeps them, UTF-16 that need not be valid, and as the
// programs carry them, in 8-bit strings: WTF-8, which is UTF-8 for every
// valid name and keeps a lone surrogate as the three bytes UTF-8 would give
// it, so that every name comes back as it was. Plain code with no system
// calls, built on every platform.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string wtf8FromUtf16(std::u16string_view wide);
// A byte that begins no sequence, or a sequence cut short, becomes U+FFFD.
std::u16string utf16FromWtf8(std::string_view text);

}  // namespace platform
