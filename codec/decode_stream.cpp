// The decoder. Each string is copied from where the output last held it
// whenever that part of the output is still in one of the output window's
// two buffers, and walked down the table's chain otherwise; both give
// writeString()'s bytes.
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

#include "code_reader.h"
#include "code_stream.h"
#include "output_window.h"
#include "recorded_pairs.h"

namespace lzw {

namespace {

constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 13;
// The most one code can write: the longest string and one more byte.
constexpr int kMaxCodeOutput = kCodeCount - kFirstStringCode + 2;
// Strings are copied sixteen bytes at a time, so reads and writes run on
// past the end of a string by up to this much.
constexpr int kCopySlack = 16;
static_assert(kCopySlack <= OutputWindow::kReadSlack);

// After the decoder's k-th code since kClear its nextCode is 257 + k, one
// behind the encoder's, so growing on equality switches widths exactly where
// the encoder does. A full table stays at 13 bits.
bool widthGrows(int nextCode, int codeWidth) {
  return nextCode == 1 << codeWidth && codeWidth < kMaxWidth;
}

// kEnd comes one bit wider on the decoder's side when the last data code
// made the width grow.
bool endComesOneBitWider(const CodeTable& table, int codeWidth) {
  return codeWidth > kMinWidth && table.nextCode() == (1 << (codeWidth - 1));
}

// If the input ends exactly where the narrower kEnd ends, the stream was whole.
bool isNarrowEndAtEof(const CodeTable& table, int codeWidth, int bitCount, std::uint32_t bits) {
  return endComesOneBitWider(table, codeWidth) && bitCount == codeWidth - 1 && bits == kEnd;
}

// Compares addresses as integers: the pointers may lie in different arrays.
bool isWithin(const std::uint8_t* pointer, const std::uint8_t* from, std::size_t size) {
  const auto address = reinterpret_cast<std::uintptr_t>(pointer);
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  return address - start < size;
}

// The single bytes, as a string to copy them from like any other.
struct ByteValues {
  std::array<std::uint8_t, 256 + kCopySlack> bytes{};
  constexpr ByteValues() {
    for (int value = 0; value < 256; ++value) bytes[value] = static_cast<std::uint8_t>(value);
  }
};
constexpr ByteValues kByteValues;

void copyRun(std::uint8_t* destination, const std::uint8_t* source, int length) {
  // The run lies wholly before the destination or in the other buffer, so
  // a chunk read may only overlap bytes past the run's end, and those are
  // written over later.
  int done = 0;
  do {
    std::uint8_t chunk[kCopySlack];
    std::memcpy(chunk, source + done, kCopySlack);
    std::memcpy(destination + done, chunk, kCopySlack);
    done += kCopySlack;
  } while (done < length);
}

// The codes as the decoder needs them: where in the output each string can
// be read back (or null) and how long it is. New codes are recorded here and
// handed on to the table only when the table is next needed, in order, so
// that it ends up exactly as if each had gone to it at once.
//
// The count of codes, nextCode, is the caller's: kept in a local variable
// it stays in a register, where a member would go through memory on every
// code.
class DecoderCodes {
 public:
  // Starts with the codes below table.nextCode().
  explicit DecoderCodes(CodeTable& table)
      : table_(table), toldUpTo_(table.nextCode()), ownFrom_(toldUpTo_) {
    for (int code = 0; code < 256; ++code) {
      where_[code] = &kByteValues.bytes[code];
      lengths_[code] = 1;
    }
    for (int code = kClear; code < toldUpTo_; ++code) {
      where_[code] = nullptr;
      lengths_[code] = static_cast<std::uint16_t>(table.stringLength(code));
    }
  }
  DecoderCodes(const DecoderCodes&) = delete;
  DecoderCodes& operator=(const DecoderCodes&) = delete;

  const std::uint8_t* where(int code) const { return where_[code]; }
  int length(int code) const { return lengths_[code]; }

  // What CodeTable::add(prefix, byte, -1) does, refusals included; `at` is
  // where prefix's string lies in the output, followed by that byte, so the
  // new string lies there too.
  void add(int& nextCode, int prefix, int byte, const std::uint8_t* at) {
    if (prefix < 0 || prefix >= nextCode || nextCode >= kCodeCount) return;
    prefixes_[nextCode] = static_cast<std::int16_t>(prefix);
    bytes_[nextCode] = static_cast<std::uint8_t>(byte);
    lengths_[nextCode] = static_cast<std::uint16_t>(lengths_[prefix] + 1);
    where_[nextCode] = at;
    ++nextCode;
  }

  // The same for a prefix known to be a code below nextCode, whose string is
  // prefixLength bytes long.
  void addAfterKnown(int& nextCode, int prefix, int prefixLength, int byte, const std::uint8_t* at) {
    if (nextCode >= kCodeCount) return;
    prefixes_[nextCode] = static_cast<std::int16_t>(prefix);
    bytes_[nextCode] = static_cast<std::uint8_t>(byte);
    lengths_[nextCode] = static_cast<std::uint16_t>(prefixLength + 1);
    where_[nextCode] = at;
    ++nextCode;
  }

  // Returns the new nextCode.
  int reset() {
    table_.reset();
    return toldUpTo_ = ownFrom_ = kFirstStringCode;
  }

  // Writes the string of a code below nextCode whose output is no longer
  // at hand: down the chain to the longest prefix that is, which is copied,
  // then the bytes after it. False, with nothing written, for the codes that
  // the table held before this decoder started: only the table knows those.
  bool spell(int code, std::uint8_t* destination) const {
    int anchor = code;
    while (!where_[anchor]) {
      if (anchor < ownFrom_) return false;
      anchor = prefixes_[anchor];
    }
    copyRun(destination, where_[anchor], lengths_[anchor]);
    for (std::uint8_t* last = destination + lengths_[code] - 1; code != anchor; --last) {
      *last = bytes_[code];
      code = prefixes_[code];
    }
    return true;
  }

  // The table, told of every code below nextCode.
  CodeTable& table(int nextCode) {
    for (; toldUpTo_ < nextCode; ++toldUpTo_) table_.addDecoded(prefixes_[toldUpTo_], bytes_[toldUpTo_]);
    return table_;
  }

  // No string in the `size` bytes from `from` can be read back any more.
  void forgetWhere(int nextCode, const std::uint8_t* from, std::size_t size) {
    for (int code = kFirstStringCode; code < nextCode; ++code) {
      if (isWithin(where_[code], from, size)) where_[code] = nullptr;
    }
  }

 private:
  CodeTable& table_;
  int toldUpTo_;
  int ownFrom_;  // the codes this decoder recorded itself begin here
  std::array<const std::uint8_t*, kCodeCount> where_;
  std::array<std::uint16_t, kCodeCount> lengths_;
  std::array<std::int16_t, kCodeCount> prefixes_;
  std::array<std::uint8_t, kCodeCount> bytes_;
};

// Holds the stream against the rules by which encodeStream writes: CLEAR
// first; CLEAR again only once the table is full, right after the code that
// filled it; a code only where its string extended by the next byte is not
// recorded yet (the decoder records that pair with the next code, so it must
// not be there already; across a table-full CLEAR the full table is asked);
// END, then zero bits to the end of its byte. The widths follow from these,
// as the decoder reads them; END one bit wider than the encoder writes it
// reads the same bits. Whatever breaks a rule decides at once; a stream that
// reaches END keeping them all is the encoder's own.
class OwnStreamJudge {
 public:
  bool deciding() const { return verdict_ == OwnStream::cannotTell; }
  void reject() { verdict_ = OwnStream::notOwn; }

  // `prevCode` is the code before the CLEAR, `nextCode` the table's count.
  void atClear(int nextCode, int prevCode) {
    if (!deciding()) return;
    if (awaitingClear_) {
      awaitingClear_ = false;
      pairs_.clear();
      return;
    }
    if (nextCode != kCodeCount || prevCode < 0) return reject();
    // The full table's pairs are still wanted for the code after this one.
    lastBeforeClear_ = prevCode;
  }

  // The first code of the stream or after a CLEAR, a single byte.
  void atFirstCode(int code) {
    if (!deciding()) return;
    if (awaitingClear_) return reject();
    if (lastBeforeClear_ < 0) return;
    if (pairs_.contains(lastBeforeClear_, code)) return reject();
    lastBeforeClear_ = -1;
    pairs_.clear();
  }

  // Before the decoder records (prefix, byte) under nextCode.
  void atRecord(int prefix, int byte, int nextCode) {
    if (nextCode >= kCodeCount || prefix >= nextCode || !pairs_.add(prefix, byte, nextCode)) reject();
  }

  // `spareBits` are the bits after END in its last byte, when that byte is
  // part of the encoder's stream.
  void atEnd(int spareBits) {
    if (!deciding()) return;
    if (awaitingClear_ || lastBeforeClear_ >= 0 || spareBits != 0) return reject();
    verdict_ = OwnStream::own;
  }

  OwnStream verdict() const { return verdict_; }

 private:
  OwnStream verdict_ = OwnStream::cannotTell;
  bool awaitingClear_ = true;
  int lastBeforeClear_ = -1;  // the code before a table-full CLEAR, until the code after it
  RecordedPairs pairs_;
};

// The plain decoder has no judge, and none of its work.
struct NoJudge {
  static constexpr bool deciding() { return false; }
  void reject() {}
  void atClear(int, int) {}
  void atFirstCode(int) {}
  void atRecord(int, int, int) {}
  void atEnd(int) {}
  static constexpr OwnStream verdict() { return OwnStream::cannotTell; }
};

template <class Judge>
[[gnu::always_inline]] inline void record(Judge& judge, DecoderCodes& known, int& nextCode, int prefix, int byte, const std::uint8_t* at) {
  if (judge.deciding()) judge.atRecord(prefix, byte, nextCode);
  known.add(nextCode, prefix, byte, at);
}

// What decoding a code changes.
struct Progress {
  int nextCode;
  int prevCode;
  int codeWidth;
  std::uint8_t* destination;
  const std::uint8_t* prevString;  // where prevCode's string lies in the output, or null
};

constexpr int kNoCode = -2;  // decodePlainCodes() stopped before reading a code

// The common case in a loop of its own: after a recorded code, one whose
// string is still in the output, or the code that it records itself. Everything it needs is a local variable, which a
// compiler keeps in a register; in the general loop, each store of an
// output byte may change anything in memory, so they would be read again
// after every copy. The widths grow here too. Returns the first code read
// that is not such a case, for the general loop, or kNoCode when it stopped
// before reading one (near the end of the input window).
template <class Judge>
[[gnu::noinline]] int decodePlainCodes(Judge& judge, DecoderCodes& known, CodeReader& codes, Progress& progress,
                                       const std::uint8_t* lastStart) {
  CodeReader::Cursor cursor = codes.cursor();
  int nextCode = progress.nextCode;
  int prevCode = progress.prevCode;
  int codeWidth = progress.codeWidth;
  std::uint8_t* destination = progress.destination;
  const std::uint8_t* prevString = progress.prevString;
  int growAt = codeWidth < kMaxWidth ? 1 << codeWidth : kCodeCount + 1;
  std::uint64_t mask = (std::uint64_t{1} << codeWidth) - 1;
  int prevLength = known.length(prevCode);
  int code = kNoCode;
  while (cursor.hasWord()) {
    code = cursor.take(codeWidth, mask);
    if (destination > lastStart) break;
    int length;
    // kClear and kEnd are never where a string lies, so they leave here too.
    if (const std::uint8_t* source; code < nextCode && (source = known.where(code))) {
      length = known.length(code);
      copyRun(destination, source, length);
    } else if (code == nextCode && prevString) {
      // The code recorded by this one: the previous string and its own first byte.
      length = prevLength + 1;
      copyRun(destination, prevString, prevLength);
      destination[prevLength] = destination[0];
    } else {
      break;
    }
    if (judge.deciding()) judge.atRecord(prevCode, destination[0], nextCode);
    known.addAfterKnown(nextCode, prevCode, prevLength, destination[0], prevString);
    prevString = destination;
    destination += length;
    prevCode = code;
    prevLength = length;
    code = kNoCode;
    if (nextCode == growAt) [[unlikely]] {
      ++codeWidth;
      growAt = codeWidth < kMaxWidth ? 1 << codeWidth : kCodeCount + 1;
      mask = (std::uint64_t{1} << codeWidth) - 1;
    }
  }
  codes.resume(cursor);
  progress = Progress{nextCode, prevCode, codeWidth, destination, prevString};
  return code;
}

// Inline on purpose: a call here, however cold, costs the decoder's loop
// registers and a seventh of its speed on short codes.
template <class Judge>
void noteBadCode(DecodeResult& result, Judge& judge, FaultKind kind, int code, int nextCode,
                 std::uint64_t codeStartBit) {
  result.damaged = true;
  judge.reject();
  if (!result.badCode) result.badCode = StreamFault{kind, codeStartBit / 8, code, nextCode};
}

// Where the decoder writes and what it knows of each code, the bulk of its
// memory. The window is destroyed last, handing over the bytes it still holds.
struct DecoderMemory {
  DecoderMemory(CodeTable& table, ByteWriter& output) : out(output), known(table) {}
  OutputWindow out;
  DecoderCodes known;
};
static_assert(sizeof(DecoderMemory) <= kDecodeWorkspaceBytes);

template <class Judge>
DecodeResult decode(CodeTable& table, ByteReader& input, DecoderMemory& memory) {
  DecodeResult result;
  Judge judge;
  int prevCode = -1;
  int codeWidth = kMinWidth;
  CodeReader codes(input);
  OutputWindow& out = memory.out;
  DecoderCodes& known = memory.known;
  int nextCode = table.nextCode();
  std::uint8_t* destination = out.begin();
  const std::uint8_t* lastStart = out.lastStartFor(kMaxCodeOutput + kCopySlack);
  // Where prevCode's string lies in the output, if that is what it wrote.
  const std::uint8_t* prevString = nullptr;
  for (;;) {
    int code = kNoCode;
    if (prevCode >= 0 && prevCode < nextCode) {
      Progress progress{nextCode, prevCode, codeWidth, destination, prevString};
      code = decodePlainCodes(judge, known, codes, progress, lastStart);
      nextCode = progress.nextCode;
      prevCode = progress.prevCode;
      codeWidth = progress.codeWidth;
      destination = progress.destination;
      prevString = progress.prevString;
    }
    if (code == kNoCode) code = codes.next(codeWidth);
    if (code < 0) {
      const CodeTable& told = known.table(nextCode);
      const bool wholeStream = isNarrowEndAtEof(told, codeWidth, codes.heldBitCount(), codes.heldBits());
      if (!wholeStream) {
        result.damaged = true;
        result.cutShort = StreamFault{FaultKind::endMissing, (codes.bitsTaken() - codes.heldBitCount()) / 8,
                                      0, nextCode};
      }
      // After a read error the stream may well go on where the decoder
      // saw it end: only what it broke before then decides.
      if (!input.failed()) wholeStream ? judge.atEnd(0) : judge.reject();
      break;
    }
    if (code == kEnd) {
      const CodeTable& told = known.table(nextCode);
      // A stream's own last byte may hold just the top bit of kEnd; only the
      // extra bit of a wider kEnd can come from a byte beyond the stream.
      result.endTookFreshByte = codes.spareBits() == 7 && endComesOneBitWider(told, codeWidth);
      judge.atEnd(result.endTookFreshByte ? 0 : codes.spareBitsValue());
      break;
    }
    if (code == kClear) {
      judge.atClear(nextCode, prevCode);
      nextCode = known.reset();
      prevCode = -1;
      prevString = nullptr;
      codeWidth = kMinWidth;
      continue;
    }
    if (destination > lastStart) {
      destination = out.switchBuffers(destination);
      lastStart = out.lastStartFor(kMaxCodeOutput + kCopySlack);
      known.forgetWhere(nextCode, destination, OutputWindow::kBufferSize);
      // The next code's string is prevCode's and one byte more: in the old
      // buffer that byte will not follow.
      prevString = nullptr;
    }
    int length;
    if (code < nextCode && prevCode >= 0) {
      length = known.length(code);
      const std::uint8_t* source = known.where(code);
      if (source) {
        copyRun(destination, source, length);
      } else {
        if (!known.spell(code, destination)) known.table(nextCode).copyString(code, destination);
      }
      record(judge, known, nextCode, prevCode, destination[0], prevString);
      prevString = destination;
    } else if (code < nextCode) {
      // The first code after kClear stands for a single byte.
      if (code >= kFirstStringCode) [[unlikely]] {
        noteBadCode(result, judge, FaultKind::firstCodeNotAByte, code, nextCode, codes.bitsTaken() - codeWidth);
      }
      judge.atFirstCode(code);
      destination[0] = static_cast<std::uint8_t>(code);
      length = 1;
      prevString = code < 256 ? destination : nullptr;
    } else {
      // The code the encoder recorded just before writing it: the previous
      // string and its own first byte. Anything above is damage, decoded
      // the same way.
      if (code > nextCode || prevCode == -1) [[unlikely]] {
        noteBadCode(result, judge, prevCode == -1 ? FaultKind::firstCodeNotAByte : FaultKind::codeAboveNextCode,
                    code, nextCode, codes.bitsTaken() - codeWidth);
      }
      int first;
      if (prevString) {
        length = known.length(prevCode);
        copyRun(destination, prevString, length);
        first = destination[0];
      } else if (prevCode >= 0 && prevCode < nextCode && known.spell(prevCode, destination)) {
        length = known.length(prevCode);
        first = destination[0];
      } else if (prevCode >= 0) {
        const CodeTable& told = known.table(nextCode);
        length = told.stringLength(prevCode);
        first = told.copyString(prevCode, destination);
      } else {
        length = 1;  // what writeString() makes of -1
        first = prevCode;
        destination[0] = static_cast<std::uint8_t>(first);
      }
      destination[length++] = static_cast<std::uint8_t>(first);
      record(judge, known, nextCode, prevCode, first, prevString);
      prevString = code < nextCode ? destination : nullptr;
    }
    destination += length;
    prevCode = code;
    if (widthGrows(nextCode, codeWidth)) ++codeWidth;
  }
  out.setEnd(destination);
  result.length = codes.bytesTaken();
  result.own = judge.verdict();
  if (result.own == OwnStream::own) result.ownLength = result.length - (result.endTookFreshByte ? 1 : 0);
  return result;
}

}  // namespace

DecodeResult decodeStream(CodeTable& table, ByteReader& input, ByteWriter& output) {
  DecoderMemory memory(table, output);
  return decode<NoJudge>(table, input, memory);
}

DecodeResult decodeStream(CodeTable& table, ByteReader& input, ByteWriter& output,
                          std::span<std::byte> workspace) {
  const bool fits = workspace.size() >= sizeof(DecoderMemory) &&
                    reinterpret_cast<std::uintptr_t>(workspace.data()) % alignof(DecoderMemory) == 0;
  if (!fits) return decodeStream(table, input, output);
  auto* memory = new (workspace.data()) DecoderMemory(table, output);
  const DecodeResult result = decode<NoJudge>(table, input, *memory);
  memory->~DecoderMemory();
  return result;
}

DecodeResult decodeAndJudgeStream(CodeTable& table, ByteReader& input, ByteWriter& output) {
  DecoderMemory memory(table, output);
  return decode<OwnStreamJudge>(table, input, memory);
}

}  // namespace lzw
