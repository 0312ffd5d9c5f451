/*
 * Lowers only the ASCII letters, one char at a time, and wraps text in double quotes.
 */
#include "uakm/utilities/ascii_text.h"

#include <algorithm>

namespace uakm {

// UTF-8 bytes beyond ASCII lie outside A to Z, so they pass unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return lowerAscii(c); });
  return lower;
}

std::string inQuotes(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result.push_back('"');
  result.append(text);
  result.push_back('"');
  return result;
}

}  // namespace uakm
