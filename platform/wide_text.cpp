/*
 * Converts between UTF-16 that need not be valid and WTF-8, one code at a time. Going to bytes, a
 * proper surrogate pair is joined into one code and a lone surrogate is encoded like any other
 * code. Going back, decodeAt accepts surrogate codes, and appendUtf16 splits codes above U+FFFF
 * into a pair again.
 */
#include "wide_text.h"

#include <cstdint>

namespace platform {

namespace {

// U+FFFD is the code put in place of bytes that decode to nothing.
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Uses one to four bytes by range: U+0161 is below 0x800, so it gives 0xC0|0x05 and 0x80|0x21,
// which is C5 A1.
void appendUtf8(std::string& text, char32_t code) {
  const auto byte = [&](std::uint32_t value) { text.push_back(static_cast<char>(value)); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// For U+1F600, code becomes 0xF600; 0xF600>>10 is 0x3D, giving 0xD83D, and 0xF600&0x3FF is 0x200,
// giving 0xDE00.
void appendUtf16(std::u16string& wide, char32_t code) {
  if (code < 0x10000) {
    wide.push_back(static_cast<char16_t>(code));
    return;
  }
  code -= 0x10000;
  wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
  wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

// The code at `text[at]` and its length in bytes; a surrogate is taken as
// any other code, so a lone one comes back. Nothing valid gives length 0.
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};

Decoded decodeAt(std::string_view text, std::size_t at) {
  const auto unit = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = unit(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  // Leads 0xC0 and 0xC1 could only begin two-byte sequences below 0x80, so they are refused at
  // once.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // A sequence cut off by the end of the text is refused rather than read past it.
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((unit(at + i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (unit(at + i) & 0x3F);
  }
  // Overlong forms such as E0 80 80, which gives 0 below 0x800, are refused, as are codes above
  // U+10FFFF.
  if (code < smallest || code > 0x10FFFF) return {};
  return {code, length};
}

}  // namespace

std::string wtf8FromUtf16(std::u16string_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t code = wide[i];
    // Only a high surrogate followed by a low one is joined, so a lone one, or a low one before a
    // high one, is kept as its own code.
    if (isHighSurrogate(code) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    appendUtf8(text, code);
  }
  return text;
}

std::u16string utf16FromWtf8(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decodeAt(text, at);
    // A refused byte yields one U+FFFD and decoding resumes at the very next byte, so C0 AF gives
    // two replacements.
    appendUtf16(wide, decoded.length == 0 ? kReplacement : decoded.code);
    at += decoded.length == 0 ? 1 : decoded.length;
  }
  return wide;
}

}  // namespace platform
