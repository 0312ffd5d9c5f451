#include "code_table.h"

namespace lzw {

void CodeTable::reset() {
  entries.fill(Entry{-1, -1});
  hashIndex.fill(-1);
  for (int byte = 0; byte < 256; ++byte) {
    const int slot = -(find(-1, byte) + 1);
    hashIndex[slot] = static_cast<std::int16_t>(byte);
    entries[byte].suffix = static_cast<std::int16_t>(byte);
  }
  nextCode_ = kFirstStringCode;
}

void CodeTable::add(int prefix, int byte, int findResult) {
  if (prefix == -1 || prefix >= nextCode_ || nextCode_ >= kCodeCount || findResult >= 0) {
    return;
  }
  entries[nextCode_] = Entry{static_cast<std::int16_t>(prefix), static_cast<std::int16_t>(byte)};
  hashIndex[-(findResult + 1)] = static_cast<std::int16_t>(nextCode_);
  ++nextCode_;
}

int CodeTable::writeString(ByteWriter& output, int code) {
  int i = kCodeCount - 1;
  while (code > kClear && i >= 0) {
    scratch[i--] = static_cast<std::uint8_t>(entries[code].suffix);
    code = entries[code].prefix;
  }
  scratch[i] = static_cast<std::uint8_t>(code);
  output.write(&scratch[i], kCodeCount - i);
  return code;
}

}  // namespace lzw
