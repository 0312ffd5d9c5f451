// The LZW dictionary: every code from 0 to 8191 names a string of bytes, held
// as a chain of (prefix code, last byte) pairs.
//
//   codes 0..255     the single bytes
//   256 (kClear)     empties the table in a code stream
//   257 (kEnd)       ends a code stream
//   258..nextCode-1  strings recorded by add(), in order
//
// All storage is fixed and lives inside the object; nothing here allocates.
// A table is about 60 KiB, so keep long-lived ones off small stacks.
#pragma once

#include <array>
#include <cstdint>

#include "byte_io.h"

namespace lzw {

inline constexpr int kClear = 256;
inline constexpr int kEnd = 257;
inline constexpr int kFirstStringCode = 258;
inline constexpr int kCodeCount = 8192;
inline constexpr int kHashSlots = 9221;  // prime, so a probe visits every slot

class CodeTable {
 public:
  // A free entry has both fields -1; single bytes have prefix -1.
  struct Entry {
    std::int16_t prefix;
    std::int16_t suffix;
  };

  CodeTable() { reset(); }

  // Forgets every recorded string and seeds the 256 single-byte codes.
  void reset();

  // The code recorded for (prefix, byte), or -(slot + 1) for the empty hash
  // slot where the search ended; pass that negative result on to add().
  // `prefix` is a code or -1; `byte` is 0..255.
  int find(int prefix, int byte) const {
    int slot = (prefix & 0x3FF) + byte * 16 + (byte & 0xF) * 256;
    const int step = slot > 0 ? kHashSlots - slot : 1;
    for (;;) {
      const int code = hashIndex[slot];
      if (code < 0) return -(slot + 1);
      if (entries[code].prefix == prefix && entries[code].suffix == byte) return code;
      slot -= step;
      if (slot < 0) slot += kHashSlots;
    }
  }

  // Records (prefix, byte) under nextCode() in the slot that a failed find()
  // named. Refused silently when prefix is -1 or not yet recorded, when the
  // table is full, or when findResult is not a slot. A decoder, which never
  // searches, passes -1: the index then goes stale until the next reset().
  void add(int prefix, int byte, int findResult);

  // Writes the string of `code`, first byte first, and returns the code at
  // which the walk down the chain stopped: the string's first byte for any
  // code in use. A free code writes 0xFF 0xFF and returns -1; code -1 writes
  // one 0xFF and returns -1.
  int writeString(ByteWriter& output, int code);

  // The next code add() will record: 258 after reset(), at most 8192 (full).
  int nextCode() const { return nextCode_; }

  const Entry& entry(int code) const { return entries[code]; }

 private:
  std::array<Entry, kCodeCount> entries;
  std::array<std::int16_t, kHashSlots> hashIndex;
  std::array<std::uint8_t, kCodeCount> scratch;
  std::int32_t nextCode_;
};

}  // namespace lzw
