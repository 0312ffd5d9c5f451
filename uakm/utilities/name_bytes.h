// Names that the system gives are bytes (WTF-8 on Windows, see
// platform/wide_text.h) and need not be UTF-8 text. Where only text may go,
// a console line or a JSON string, they travel readably, with each byte that
// is not text escaped; where the name itself must come back, as hex digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uakm {

bool isUtf8(std::string_view bytes);

// The text as it is when it is UTF-8; else each byte that begins no UTF-8
// sequence becomes "\xNN", and a lone surrogate of a Windows name "\uDNNN".
std::string readableText(std::string_view bytes);

// Two lower-case hexadecimal digits per byte, and back; nothing when `hex`
// is not such digits.
std::string hexFromBytes(std::string_view bytes);
std::optional<std::string> bytesFromHex(std::string_view hex);

}  // namespace uakm
