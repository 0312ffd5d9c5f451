// SHA-256 digests from the operating system's cryptography library, for
// telling whether a file changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// Hashes a message given in pieces, so that a caller can hash while it
// streams. Throws std::runtime_error when the library fails, which only a
// broken system does.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void update(std::span<const std::uint8_t> bytes);

  // The digest of everything given since the start (or the last digest), as
  // 64 lower-case hexadecimal digits. The hash then starts over, empty.
  std::string hexDigest();

 private:
  using Digest = std::array<std::uint8_t, 32>;
  Digest finish();

  struct State;
  std::unique_ptr<State> state_;
};

// The digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace platform
