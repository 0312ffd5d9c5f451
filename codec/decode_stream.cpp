// The decoder. Each string is copied from where the output last held it
// whenever that part of the output is still in the writer's buffer, and
// walked down the table's chain otherwise; both give writeString()'s bytes.
#include <array>
#include <climits>
#include <cstring>

#include "code_reader.h"
#include "code_stream.h"
#include "output_window.h"

namespace lzw {

namespace {

constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 13;
// The most one code can write: the longest string and one more byte.
constexpr int kMaxCodeOutput = kCodeCount - kFirstStringCode + 2;
// Strings are copied sixteen bytes at a time, so reads and writes run on
// past the end of a string by up to this much.
constexpr int kCopySlack = 16;

// After the decoder's k-th code since kClear its nextCode is 257 + k, one
// behind the encoder's, so growing on equality switches widths exactly where
// the encoder does. A full table stays at 13 bits.
int widthGrowsAt(int codeWidth) { return codeWidth < kMaxWidth ? 1 << codeWidth : INT_MAX; }

// kEnd comes one bit wider on the decoder's side when the last data code
// made the width grow.
bool endComesOneBitWider(const CodeTable& table, int codeWidth) {
  return codeWidth > kMinWidth && table.nextCode() == (1 << (codeWidth - 1));
}

// If the input ends exactly where the narrower kEnd ends, the stream was whole.
bool isNarrowEndAtEof(const CodeTable& table, int codeWidth, int bitCount, std::uint32_t bits) {
  return endComesOneBitWider(table, codeWidth) && bitCount == codeWidth - 1 && bits == kEnd;
}

// The single bytes, as a string to copy them from like any other.
struct ByteValues {
  std::array<std::uint8_t, 256 + kCopySlack> bytes{};
  constexpr ByteValues() {
    for (int value = 0; value < 256; ++value) bytes[value] = static_cast<std::uint8_t>(value);
  }
};
constexpr ByteValues kByteValues;

// Where in the output each code's string can be read back, or null.
class StringHistory {
 public:
  explicit StringHistory(int nextCode) {
    for (int code = 0; code < 256; ++code) where_[code] = &kByteValues.bytes[code];
    forgetFrom(kClear, nextCode);
  }

  const std::uint8_t* find(int code) const { return where_[code]; }

  // `code` was recorded as (prefix, byte) while prefix's string lay at `at`,
  // followed by that byte: so the new string lies there too.
  void recorded(int code, const std::uint8_t* at) { where_[code] = at; }

  // Codes recorded before this point cannot be read back any more.
  void forgetFrom(int firstCode, int nextCode) {
    std::fill(where_.begin() + firstCode, where_.begin() + nextCode, nullptr);
  }

 private:
  std::array<const std::uint8_t*, kCodeCount + 1> where_;  // + 1: a refused add
};

void copyRun(std::uint8_t* destination, const std::uint8_t* source, int length) {
  // The run lies wholly before the destination, so a chunk read may only
  // overlap bytes past the run's end, and those are written over later.
  int done = 0;
  do {
    std::uint8_t chunk[kCopySlack];
    std::memcpy(chunk, source + done, kCopySlack);
    std::memcpy(destination + done, chunk, kCopySlack);
    done += kCopySlack;
  } while (done < length);
}

}  // namespace

DecodeResult decodeStream(CodeTable& table, ByteReader& input, ByteWriter& output) {
  DecodeResult result;
  int prevCode = -1;
  int codeWidth = kMinWidth;
  int growAt = widthGrowsAt(codeWidth);
  CodeReader codes(input);
  OutputWindow out(output);
  StringHistory history(table.nextCode());
  // Where prevCode's string lies in the output, if that is what it wrote.
  const std::uint8_t* prevString = nullptr;
  for (;;) {
    const int code = codes.next(codeWidth);
    if (code < 0) {
      result.damaged = !isNarrowEndAtEof(table, codeWidth, codes.heldBitCount(), codes.heldBits());
      return result;
    }
    if (code == kEnd) {
      // A stream's own last byte may hold just the top bit of kEnd; only the
      // extra bit of a wider kEnd can come from a byte beyond the stream.
      result.endTookFreshByte = codes.heldBitCount() % 8 == 7 && endComesOneBitWider(table, codeWidth);
      return result;
    }
    if (code == kClear) {
      table.reset();
      prevCode = -1;
      prevString = nullptr;
      codeWidth = kMinWidth;
      growAt = widthGrowsAt(codeWidth);
      continue;
    }
    if (!out.fits(kMaxCodeOutput + kCopySlack) && !out.renew(kMaxCodeOutput + kCopySlack)) {
      history.forgetFrom(kFirstStringCode, table.nextCode());
      prevString = nullptr;
    }
    std::uint8_t* const destination = out.next();
    const int newCode = table.nextCode();
    int length;
    if (code < newCode && prevCode >= 0) {
      length = table.stringLength(code);
      const std::uint8_t* source = history.find(code);
      if (source) {
        copyRun(destination, source, length);
      } else {
        table.copyString(code, destination);
      }
      table.add(prevCode, destination[0], -1);
      history.recorded(newCode, prevString);
      prevString = destination;
    } else if (code < newCode) {
      // The first code after kClear stands for a single byte.
      result.damaged |= code >= kFirstStringCode;
      destination[0] = static_cast<std::uint8_t>(code);
      length = 1;
      prevString = code < 256 ? destination : nullptr;
    } else {
      // The code the encoder recorded just before writing it: the previous
      // string and its own first byte. Anything above is damage, decoded
      // the same way.
      result.damaged |= code > newCode || prevCode == -1;
      int first;
      if (prevString) {
        length = table.stringLength(prevCode);
        copyRun(destination, prevString, length);
        first = destination[0];
      } else if (prevCode >= 0) {
        length = table.stringLength(prevCode);
        first = table.copyString(prevCode, destination);
      } else {
        length = 1;  // what writeString() makes of -1
        first = prevCode;
        destination[0] = static_cast<std::uint8_t>(first);
      }
      destination[length++] = static_cast<std::uint8_t>(first);
      table.add(prevCode, first, -1);
      history.recorded(newCode, prevString);
      prevString = code < table.nextCode() ? destination : nullptr;
    }
    out.advance(length);
    prevCode = code;
    if (table.nextCode() == growAt) growAt = widthGrowsAt(++codeWidth);
  }
}

}  // namespace lzw
