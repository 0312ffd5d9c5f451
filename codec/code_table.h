// The LZW dictionary: every code from 0 to 8191 names a string of bytes, held
// as a chain of (prefix code, last byte) pairs.
//
//   codes 0..255     the single bytes
//   256 (kClear)     empties the table in a code stream
//   257 (kEnd)       ends a code stream
//   258..nextCode-1  strings recorded by add(), in order
//
// All storage is fixed and lives inside the object; nothing here allocates.
// A table is about 290 KiB, most of it an index that only encoding touches:
// give it heap or static storage, never the stack.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "byte_io.h"
#include "pair_index.h"

namespace lzw {

inline constexpr int kClear = 256;
inline constexpr int kEnd = 257;
inline constexpr int kFirstStringCode = 258;
inline constexpr int kCodeCount = 8192;
inline constexpr int kHashSlots = 9221;  // prime, so a probe visits every slot
static_assert(kCodeCount == PairIndex::kCodes);

class CodeTable {
 public:
  // A free entry has both fields -1; single bytes have prefix -1.
  using Entry = CodePair;

  CodeTable();

  // Forgets every recorded string and seeds the 256 single-byte codes.
  void reset();

  // The code recorded for (prefix, byte), or -(slot + 1) for the empty hash
  // slot where the search ended; pass that negative result on to add().
  // `prefix` is a code or -1; `byte` is 0..255.
  int find(int prefix, int byte) const {
    if (slotsUpTo_ != nextCode_) placeInSlots();
    return probe(prefix, byte);
  }

  // Records (prefix, byte) under nextCode() in the slot that a failed find()
  // named. Refused silently when prefix is negative or not yet recorded, when
  // the table is full, or when findResult is not a slot. A decoder, which
  // never searches, passes -1: the index then goes stale until the next reset().
  void add(int prefix, int byte, int findResult) {
    if (refuses(prefix) || findResult >= 0) return;
    if (slotsUpTo_ != nextCode_) placeInSlots();
    if (measuredUpTo_ != nextCode_) measureStrings();
    hashIndex_[-(findResult + 1)] = static_cast<std::int16_t>(nextCode_);
    lengths_[nextCode_] = static_cast<std::uint16_t>(lengths_[prefix] + 1);
    firstBytes_[nextCode_] = firstBytes_[prefix];
    record(prefix, byte);
    slotsUpTo_ = measuredUpTo_ = nextCode_;
  }

  // The same as add(prefix, byte, -1), a decoder's call, but the index and
  // the string measures learn of the code only when next needed. A decoder
  // that records thousands of codes and is never searched then touches
  // nothing of the table but the entries.
  void addDecoded(int prefix, int byte) {
    if (refuses(prefix)) return;
    if (decodedFrom_ < 0) decodedFrom_ = nextCode_;
    record(prefix, byte);
  }

  // The quick way for an encoder, used like find() and add(): lookup()
  // gives the same code for a recorded pair, and otherwise a negative result
  // to pass on to append(), which then records the pair as add() would.
  // `prefix` is a recorded code here, never -1. Tables that a decoder filled
  // (add() with -1) may hold a pair twice and are not searched this way.
  int lookup(int prefix, int byte) {
    if (quickUpTo_ != nextCode_) placeInQuickIndex();
    return quick_.find(prefix, byte, PairIndex::extendHash(hashOf(prefix), byte), entries_);
  }
  // Many lookups in a row: follows the recorded strings from `prefix` through
  // the bytes from `next` on and returns the longest one's code. `next` stops
  // at end or at the first byte that extends no further, and `lookupResult`
  // then holds lookup()'s result for that byte.
  int extend(int prefix, const std::uint8_t*& next, const std::uint8_t* end, int& lookupResult) {
    if (quickUpTo_ != nextCode_) placeInQuickIndex();
    std::uint32_t hash = hashOf(prefix);
    return quick_.extend(prefix, hash, next, end, lookupResult, entries_);
  }
  void append(int prefix, int byte, int lookupResult) {
    if (refuses(prefix) || lookupResult >= 0) return;
    if (decodedFrom_ >= 0) placeInSlots();
    hashes_[nextCode_] = PairIndex::extendHash(hashOf(prefix), byte);
    quick_.insert(nextCode_, lookupResult);
    record(prefix, byte);
    quickUpTo_ = hashedUpTo_ = nextCode_;
  }

  // An encoder's whole inner loop, the same as extend() and append() in
  // turn: matches from `prefix` through the bytes from `next` to `end` and
  // returns the code of the match still open there. For each byte that does
  // not extend the match, sink.matched(code, width) is told the match's code
  // and the bits that the largest code the table could then hold needs
  // (bit_width(nextCode() - 1)); then the extended string is recorded or, in
  // a full table, sink.filled() is called and the table reset. The count of
  // codes and that width stay in registers throughout.
  template <class Sink>
  int encode(int prefix, const std::uint8_t* next, const std::uint8_t* end, Sink& sink) {
    if (decodedFrom_ >= 0) placeInSlots();
    if (quickUpTo_ != nextCode_) placeInQuickIndex();
    int nextCode = nextCode_;
    int width = std::bit_width(static_cast<unsigned>(nextCode - 1));
    std::uint32_t hash = prefix == openCode_ ? openHash_ : hashOf(prefix);
    for (;;) {
      int missResult;
      prefix = quick_.extend(prefix, hash, next, end, missResult, entries_);
      if (next == end) break;
      const int byte = *next++;
      sink.matched(prefix, width);
      const auto recordAtNextCode = [&] {
        entries_[nextCode] = Entry{static_cast<std::int16_t>(prefix), static_cast<std::int16_t>(byte)};
        quick_.insert(nextCode, missResult);
        ++nextCode;
      };
      // One test for the common case, where the width stays.
      if (nextCode < 1 << width) [[likely]] {
        recordAtNextCode();
      } else if (nextCode < kCodeCount) {
        recordAtNextCode();
        ++width;
      } else {
        sink.filled();
        reset();
        placeInQuickIndex();
        nextCode = nextCode_;
        width = std::bit_width(static_cast<unsigned>(nextCode - 1));
      }
      prefix = byte;
      hash = PairIndex::extendHash(0, byte);
    }
    // The codes recorded here have no hash on file (hashOf() works them out
    // if ever asked), but the open match's is kept for the next call.
    nextCode_ = quickUpTo_ = nextCode;
    openCode_ = prefix;
    openHash_ = hash;
    return prefix;
  }

  // Writes the string of `code`, first byte first, and returns the code at
  // which the walk down the chain stopped: the string's first byte for any
  // code in use. A free code writes 0xFF 0xFF and returns -1; code -1 writes
  // one 0xFF and returns -1.
  int writeString(ByteWriter& output, int code) {
    if (code < 0) {
      output.put(static_cast<std::uint8_t>(code));
      return code;
    }
    const int length = stringLength(code);
    const int stop = copyString(code, output.reserve(length));
    output.commit(length);
    return stop;
  }

  // For a code from 0 to 8191: how many bytes writeString() writes, and the
  // same bytes and result written to `destination` instead.
  int stringLength(int code) const {
    if (measuredUpTo_ != nextCode_) measureStrings();
    return code < nextCode_ ? lengths_[code] : kFreeLength;
  }
  int copyString(int code, std::uint8_t* destination) const {
    if (measuredUpTo_ != nextCode_) measureStrings();
    if (code >= nextCode_) {
      destination[0] = destination[1] = 0xFF;
      return -1;
    }
    // Fills from the last byte backwards, walking the chain exactly as far
    // as the recorded length says.
    const int stop = firstBytes_[code];
    for (std::uint8_t* last = destination + lengths_[code] - 1; last > destination; --last) {
      *last = static_cast<std::uint8_t>(entries_[code].suffix);
      code = entries_[code].prefix;
    }
    *destination = static_cast<std::uint8_t>(code);
    return stop;
  }

  // The next code add() will record: 258 after reset(), at most 8192 (full).
  int nextCode() const { return nextCode_; }

  const Entry& entry(int code) const { return code < nextCode_ ? entries_[code] : kFreeEntry; }

 private:
  static constexpr Entry kFreeEntry{-1, -1};
  static constexpr int kFreeLength = 2;  // a free code writes 0xFF 0xFF

  bool refuses(int prefix) const {
    return prefix < 0 || prefix >= nextCode_ || nextCode_ >= kCodeCount;
  }

  void record(int prefix, int byte) {
    entries_[nextCode_] = Entry{static_cast<std::int16_t>(prefix), static_cast<std::int16_t>(byte)};
    ++nextCode_;
  }

  int probe(int prefix, int byte) const {
    int slot = (prefix & 0x3FF) + byte * 16 + (byte & 0xF) * 256;
    const int step = slot > 0 ? kHashSlots - slot : 1;
    for (;;) {
      const int code = hashIndex_[slot];
      if (code < 0) return -(slot + 1);
      if (entries_[code].prefix == prefix && entries_[code].suffix == byte) return code;
      slot -= step;
      if (slot < 0) slot += kHashSlots;
    }
  }

  // Each index, and the string measures, learn of the codes recorded
  // through the other route only when next used, in recording order, so
  // they end up exactly as if they had been kept up to date all along.
  void placeInSlots() const;
  void placeInQuickIndex();
  void measureStrings() const;

  std::uint32_t hashOf(int code) {
    if (code >= hashedUpTo_) hashStrings();
    return hashes_[code];
  }
  void hashStrings();

  // Codes from nextCode_ up hold leftovers and read as free.
  std::array<Entry, kCodeCount> entries_;
  // For each code below measuredUpTo_, the number of bytes writeString()
  // writes and the value it returns, so that no string needs a second walk.
  mutable std::array<std::uint16_t, kCodeCount> lengths_;
  mutable std::array<std::int16_t, kCodeCount> firstBytes_;
  mutable std::int32_t measuredUpTo_ = kFirstStringCode;
  std::int32_t nextCode_ = kFirstStringCode;

  // find()'s open-addressing index; -1 marks an empty slot. It holds the
  // codes below slotsUpTo_, or nothing at all while slotsUpTo_ is -1. The
  // codes from decodedFrom_ up (none while it is -1) came from addDecoded()
  // and each took slot 0 in turn, which leaves only the last there.
  mutable std::array<std::int16_t, kHashSlots> hashIndex_;
  mutable std::int32_t slotsUpTo_ = -1;
  mutable std::int32_t decodedFrom_ = -1;
  // The quick index, which holds the codes below quickUpTo_ (nothing while
  // that is -1), and the hash of each code's string that it files them
  // under, on file for the codes below hashedUpTo_ (none while that is -1)
  // and for openCode_, the code encode() last returned (if not -1).
  PairIndex quick_;
  std::int32_t quickUpTo_ = -1;
  std::array<std::uint32_t, kCodeCount> hashes_;
  std::int32_t hashedUpTo_ = -1;
  std::int32_t openCode_ = -1;
  std::uint32_t openHash_ = 0;
};

}  // namespace lzw
