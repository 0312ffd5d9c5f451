// Follows a code stream code by code as the decoder reads it, without
// producing bytes, to tell where the stream ends and what is wrong with it
// and where: the decoder itself only says that something is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace uakm {

struct StreamFault {
  std::uint64_t offset = 0;  // the byte in which the faulty code begins
  std::string what;
};

struct StreamScan {
  // Bytes the decoder takes: up to and including the one that completes END,
  // or all of them when END never comes.
  std::uint64_t length = 0;
  // END was completed by bit 0 of a byte that holds nothing else of the
  // stream: the decoder read END one bit wider than it was written.
  bool endTookFreshByte = false;
  std::optional<StreamFault> badCode;  // the first code the decoder cannot take as written
  std::optional<StreamFault> cutShort;  // the bytes end before END
  bool damaged() const { return badCode || cutShort; }
};

// `nextCode` is the table's count when the stream begins: 258 for a fresh
// table, or what an earlier stream of the same archive left.
StreamScan scanStream(std::span<const std::uint8_t> bytes, int nextCode = 258);

}  // namespace uakm
