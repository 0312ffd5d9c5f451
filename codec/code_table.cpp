#include "code_table.h"

#include <algorithm>

namespace lzw {

CodeTable::CodeTable() {
  // Only the codes that are never recorded need values now: everything from
  // nextCode_ up is written before it is read, and stays untouched till then.
  for (int byte = 0; byte < 256; ++byte) {
    entries_[byte] = Entry{-1, static_cast<std::int16_t>(byte)};
    lengths_[byte] = 1;
    firstBytes_[byte] = static_cast<std::int16_t>(byte);
  }
  // What writeString() makes of the two control codes: kClear stops the walk
  // at once (one byte 0x00, ending at 256 itself), kEnd is a free entry
  // (0xFF 0xFF, ending at -1).
  entries_[kClear] = entries_[kEnd] = kFreeEntry;
  lengths_[kClear] = 1;
  firstBytes_[kClear] = kClear;
  lengths_[kEnd] = kFreeLength;
  firstBytes_[kEnd] = -1;
  reset();
}

void CodeTable::reset() {
  nextCode_ = kFirstStringCode;
  measuredUpTo_ = kFirstStringCode;
  slotsUpTo_ = -1;
  decodedFrom_ = -1;
  quickUpTo_ = -1;
  hashedUpTo_ = std::min(hashedUpTo_, kFirstStringCode);
  openCode_ = -1;
}

void CodeTable::placeInSlots() const {
  if (slotsUpTo_ < 0) {
    hashIndex_.fill(-1);
    for (int byte = 0; byte < 256; ++byte) {
      hashIndex_[-(probe(-1, byte) + 1)] = static_cast<std::int16_t>(byte);
    }
    slotsUpTo_ = kFirstStringCode;
  }
  const int searchedUpTo = decodedFrom_ >= 0 ? decodedFrom_ : nextCode_;
  for (; slotsUpTo_ < searchedUpTo; ++slotsUpTo_) {
    const int found = probe(entries_[slotsUpTo_].prefix, entries_[slotsUpTo_].suffix);
    if (found < 0) hashIndex_[-(found + 1)] = static_cast<std::int16_t>(slotsUpTo_);
  }
  if (decodedFrom_ >= 0) {
    hashIndex_[0] = static_cast<std::int16_t>(nextCode_ - 1);
    slotsUpTo_ = nextCode_;
    decodedFrom_ = -1;
  }
}

void CodeTable::measureStrings() const {
  for (; measuredUpTo_ < nextCode_; ++measuredUpTo_) {
    const int prefix = entries_[measuredUpTo_].prefix;
    lengths_[measuredUpTo_] = static_cast<std::uint16_t>(lengths_[prefix] + 1);
    firstBytes_[measuredUpTo_] = firstBytes_[prefix];
  }
}

void CodeTable::hashStrings() {
  if (hashedUpTo_ < 0) {
    // Only an encoder needs these, so a decoder never touches their memory.
    for (int byte = 0; byte < 256; ++byte) hashes_[byte] = PairIndex::extendHash(0, byte);
    hashedUpTo_ = kFirstStringCode;
  }
  for (; hashedUpTo_ < nextCode_; ++hashedUpTo_) {
    const Entry entry = entries_[hashedUpTo_];
    hashes_[hashedUpTo_] = PairIndex::extendHash(hashes_[entry.prefix], entry.suffix & 0xFF);
  }
}

void CodeTable::placeInQuickIndex() {
  if (quickUpTo_ < 0) {
    quick_.clear();
    quickUpTo_ = kFirstStringCode;
  }
  if (hashedUpTo_ != nextCode_) hashStrings();
  for (; quickUpTo_ < nextCode_; ++quickUpTo_) {
    // A byte outside 0..255 comes only from misuse; kept in range, it can
    // only give wrong answers, never a broken index.
    const int prefix = entries_[quickUpTo_].prefix;
    const int byte = entries_[quickUpTo_].suffix & 0xFF;
    const int found = quick_.find(prefix, byte, hashes_[quickUpTo_], entries_);
    if (found < 0) quick_.insert(quickUpTo_, found);
  }
}

}  // namespace lzw
