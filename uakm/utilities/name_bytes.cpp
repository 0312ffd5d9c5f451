#include "uakm/utilities/name_bytes.h"

#include <cstdint>

namespace uakm {

namespace {

// Lower-case only: bytesFromHex looks each digit up here, so upper-case hex is refused.
constexpr std::string_view kHexDigits = "0123456789abcdef";

// Casting through uint8_t keeps bytes above 0x7F positive where char is signed, so the comparisons
// with 0x80 to 0xF4 below hold.
std::uint8_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

// The length of the UTF-8 sequence at `at`, or 0 when none begins there.
std::size_t sequenceLength(std::string_view bytes, std::size_t at) {
  const std::uint8_t lead = byteAt(bytes, at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t lowestSecond = 0x80;
  std::uint8_t highestSecond = 0xBF;
  // C0 and C1 could only begin overlong two-byte forms, and F5 and above would go past U+10FFFF,
  // so they fall to the else branch and give 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would be overlong, so E0 80 80 gives 0.
    lowestSecond = lead == 0xE0 ? 0xA0 : 0x80;
    highestSecond = lead == 0xED ? 0x9F : 0xBF;  // not a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 needs a second byte of at least 90, or the sequence is overlong, and F4 at most 8F, or it
    // is past U+10FFFF.
    lowestSecond = lead == 0xF0 ? 0x90 : 0x80;
    highestSecond = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused: for "caf\xC3", at = 3 gives 3 + 2 > 4,
  // so 0.
  if (at + length > bytes.size()) return 0;
  const std::uint8_t second = byteAt(bytes, at + 1);
  if (second < lowestSecond || second > highestSecond) return 0;
  // The second byte was range-checked above; the bytes after it need only be continuation bytes of
  // the form 10xxxxxx.
  for (std::size_t i = 2; i < length; ++i) {
    if ((byteAt(bytes, at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// ED A0..BF 80..BF: a surrogate as WTF-8 keeps it.
bool isSurrogateAt(std::string_view bytes, std::size_t at) {
  return at + 3 <= bytes.size() && byteAt(bytes, at) == 0xED && byteAt(bytes, at + 1) >= 0xA0 &&
         byteAt(bytes, at + 1) <= 0xBF && (byteAt(bytes, at + 2) & 0xC0) == 0x80;
}

void appendHex(std::string& text, unsigned value, int digits) {
  // Writes the low `digits` hex digits of value, most significant first: value 0xD800 with digits
  // 4 takes shifts 12, 8, 4 and 0 and writes "d800".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHexDigits[(value >> shift) & 0xF];
}

}  // namespace

bool isUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequenceLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string readableText(std::string_view bytes) {
  // Valid text is returned as it is, so the escaping loop runs only for names that need it.
  if (isUtf8(bytes)) return std::string(bytes);
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    if (const std::size_t length = sequenceLength(bytes, at); length > 0) {
      text.append(bytes.substr(at, length));
      at += length;
    } else if (isSurrogateAt(bytes, at)) {
      // Rebuilds the 16-bit unit from the bytes. For ED A0 80: A0 & 3F = 0x20, shifted by 6 gives
      // 0x800, and 0xD000 | 0x800 | 0 = 0xD800.
      const unsigned unit = 0xD000u | ((byteAt(bytes, at + 1) & 0x3Fu) << 6) | (byteAt(bytes, at + 2) & 0x3Fu);
      text += "\\u";
      appendHex(text, unit, 4);
      at += 3;
    } else {
      // Each byte that begins no valid sequence is escaped on its own and the walk resumes at the
      // next byte, so C0 AF becomes \xc0\xaf.
      text += "\\x";
      appendHex(text, byteAt(bytes, at), 2);
      ++at;
    }
  }
  return text;
}

std::string hexFromBytes(std::string_view bytes) {
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const char byte : bytes) appendHex(hex, static_cast<std::uint8_t>(byte), 2);
  return hex;
}

std::optional<std::string> bytesFromHex(std::string_view hex) {
  // An odd count cannot be byte pairs. Checking it first also keeps hex[at + 1] below in range.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    const std::size_t high = kHexDigits.find(hex[at]);
    const std::size_t low = kHexDigits.find(hex[at + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    // high and low are 0 to 15, so the byte is 0 to 255: "8a" gives 8 * 16 + 10 = 138.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace uakm
