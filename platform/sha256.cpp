/*
 * Hex formatting of the digest, shared by both platforms' Sha256, plus a one-call helper that
 * hashes a whole buffer.
 */
#include "platform/sha256.h"

namespace platform {

std::string Sha256::hexDigest() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (const std::uint8_t byte : finish()) {
    // High nibble first, so byte 0xA5 gives "a5"; 32 bytes give 64 digits.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.hexDigest();
}

}  // namespace platform
