/*
 * Decides whether an archive member's name can be used as a relative output path, and rewrites it
 * into one harmless component when it cannot. The check first needs the whole name to be valid
 * UTF-8. It then splits the name at either slash and tests each piece against the refusal, device
 * and ending rules. A safe name only has its backslashes turned into slashes. Any other name is
 * rebuilt sequence by sequence under the same rules, so the rewrite passes the check itself.
 */
#include "uakm/files/safe_name.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "uakm/utilities/ascii_text.h"

namespace uakm {

namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr std::string_view kRefused = ":<>\"|?*";

// Bytes at or above 128 are cast to unsigned char first, so the lead and continuation bytes of
// UTF-8 never count as control codes.
bool isRefused(char c) {
  return static_cast<unsigned char>(c) < 32 || kRefused.find(c) != std::string_view::npos;
}

// `lower` must already be in lower case, because only the characters of `text` are folded: a call
// with "CON" as `lower` would match nothing.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return lowerAscii(a) == b; });
}

bool isDeviceName(std::string_view component) {
  // The stem ends at the first dot, so "Aux.tar.gz" is judged by "Aux" and "CONSOLE.TXT" by
  // "CONSOLE". With no dot, find gives npos and the whole component is the stem.
  const std::string_view stem = component.substr(0, component.find('.'));
  constexpr std::array<std::string_view, 4> kPlain{"con", "prn", "aux", "nul"};
  for (const std::string_view device : kPlain) {
    if (equalsIgnoringCase(stem, device)) return true;
  }
  // A numbered device needs exactly one digit from 1 to 9 after three letters, so "COM0" and
  // "COM10" pass as ordinary names.
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  return equalsIgnoringCase(stem.substr(0, 3), "com") || equalsIgnoringCase(stem.substr(0, 3), "lpt");
}

bool isSafeComponent(std::string_view component) {
  // A leading, trailing or doubled separator yields an empty component. The final dot or space
  // test also rejects "." and "..".
  if (component.empty() || component.back() == '.' || component.back() == ' ') return false;
  if (std::any_of(component.begin(), component.end(), isRefused)) return false;
  return !isDeviceName(component);
}

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not
// one: a stray continuation byte, a cut sequence, an overlong form, a
// surrogate or a code point beyond U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, lowest = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, lowest = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, lowest = 0x10000;
  else return 0;
  if (text.size() < length) return 0;
  // 0x7F >> length keeps the payload bits of the lead: 5 for two bytes, 4 for three, 3 for four.
  // Example: E0 80 80 decodes to 0, which is below the lowest 0x800 allowed for three bytes, so
  // this overlong form yields 0.
  unsigned codePoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(i) & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return codePoint < lowest || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string joinedWithSlashes(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Every character that could not stand in one safe component becomes "_".
std::string oneComponent(std::string_view name) {
  std::string component;
  while (!name.empty()) {
    const std::size_t length = utf8SequenceLength(name);
    const bool plain = length > 0 && !isRefused(name.front()) &&
                       kSeparators.find(name.front()) == std::string_view::npos;
    component += plain ? name.substr(0, length) : std::string_view("_");
    // An invalid sequence advances by one byte, so each of its bytes becomes its own "_": three
    // bad bytes give "___".
    name.remove_prefix(std::max<std::size_t>(length, 1));
  }
  if (component.empty()) return "_";
  // These fixes run after the loop, so they see the finished component. For example, ".." keeps
  // both dots in the loop and becomes "._" two lines down.
  if (isDeviceName(component)) component.insert(component.begin(), '_');
  if (component.back() == '.' || component.back() == ' ') component.back() = '_';
  return component;
}

}  // namespace

bool isSafeMemberName(std::string_view name) {
  // This check runs once over the whole name before splitting, so an invalid byte fails the name
  // whichever component holds it.
  if (!isValidUtf8(name)) return false;
  for (;;) {
    const std::size_t end = name.find_first_of(kSeparators);
    if (!isSafeComponent(name.substr(0, end))) return false;
    if (end == std::string_view::npos) return true;
    name.remove_prefix(end + 1);
  }
}

std::string safeMemberName(std::string_view name) {
  return isSafeMemberName(name) ? joinedWithSlashes(name) : oneComponent(name);
}

}  // namespace uakm
