// What is wrong with a code stream and where. The decoder reads on past
// every fault all the same; these only tell a user what it met.
#pragma once

#include <cstdint>
#include <string>

namespace lzw {

enum class FaultKind : std::uint8_t {
  firstCodeNotAByte,  // the first code after CLEAR is 258 or above
  codeAboveNextCode,  // a code above the one the table records next
  endMissing,         // the input ends before END
};

struct StreamFault {
  FaultKind kind = FaultKind::endMissing;
  // Counted from where the stream began: the byte that holds the first bit
  // of the faulty code (for endMissing, of the code left incomplete).
  std::uint64_t offset = 0;
  int code = 0;      // the code as read; not for endMissing
  int nextCode = 0;  // the table's next code when it was read
};

// One line for a user, e.g. "stream ends before END".
std::string describe(const StreamFault& fault);

}  // namespace lzw
