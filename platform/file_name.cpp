/*
 * Counts the characters of a UTF-8 file name and refuses, with the name attached, any name longer
 * than kMaxFileNameLength.
 */
#include "file_name.h"

#include <string>

namespace platform {

namespace {

// A byte of the form 10xxxxxx continues a multi-byte character.
bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

IoStatus checkFileName(std::string_view name) {
  std::size_t characters = 0;
  for (char c : name) {
    if (!continuesCharacter(c)) ++characters;
  }
  if (characters <= kMaxFileNameLength) return {};
  return {kInvalidFileName, std::string(name)};
}

}  // namespace platform
