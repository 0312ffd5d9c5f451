/*
 * Replays a code stream the way the decoder reads it, tracking only the decoder's table count,
 * previous code and code width, so it can name the byte where a fault begins without producing
 * output. A Scanner owns a BitReader and reads codes one at a time in run(). It hands each code
 * other than END to take(), which applies the decoder's rules for CLEAR, table growth and width
 * growth. It stops at END or when too few bits are left, and rounds the bit position up to a byte
 * count for the result.
 */
#include "stream_scan.h"

#include "codec/code_table.h"

namespace uakm {

namespace {

constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 13;

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t bitsLeft() const { return bytes_.size() * 8 - position_; }
  std::uint64_t position() const { return position_; }

  // Bits are read least significant first: bit k of the value is bit position_%8 of byte
  // position_/8. With bytes {0x00, 0x83}, take(9) gives 0x00 | (0x83 & 1) << 8 = 256. There is no
  // bounds check, so callers make sure bitsLeft() covers count.
  std::uint32_t take(int count) {
    std::uint32_t value = 0;
    for (int bit = 0; bit < count; ++bit, ++position_) {
      value |= static_cast<std::uint32_t>(bytes_[position_ / 8] >> (position_ % 8) & 1) << bit;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

// The decoder reads END one bit wider than the encoder wrote it when the last
// data code made the width grow.
bool endComesOneBitWider(int nextCode, int codeWidth) {
  // Holds right after take() widened the code, before any later entry. For example, the count
  // reaches 512 at width 9, the width becomes 10, and 512 == 1 << 9.
  return codeWidth > kMinWidth && nextCode == 1 << (codeWidth - 1);
}

class Scanner {
 public:
  Scanner(std::span<const std::uint8_t> bytes, int nextCode) : bits_(bytes), nextCode_(nextCode) {}

  StreamScan run() {
    for (;;) {
      // Taken before the read so that a fault names the byte in which the code begins.
      const std::uint64_t start = bits_.position();
      if (bits_.bitsLeft() < static_cast<std::uint64_t>(codeWidth_)) {
        finishAtEndOfInput(start);
        break;
      }
      const int code = static_cast<int>(bits_.take(codeWidth_));
      if (code == lzw::kEnd) {
        // A position with remainder 1 means the last bit read was bit 0 of a new byte. For
        // example, a 10-bit END starting at bit 23 ends at 33, inside byte 4.
        result_.endTookFreshByte = bits_.position() % 8 == 1 && endComesOneBitWider(nextCode_, codeWidth_);
        break;
      }
      take(code, start / 8);
    }
    // Rounds up to whole bytes: position 33 gives 5. After finishAtEndOfInput every bit has been
    // taken, so the length is the whole input.
    result_.length = (bits_.position() + 7) / 8;
    return result_;
  }

 private:
  void finishAtEndOfInput(std::uint64_t start) {
    const int held = static_cast<int>(bits_.bitsLeft());
    // Short-circuiting means the held bits are read only when exactly width-1 are left after a
    // width increase, as in 9 bits at width 10. Otherwise they stay for the read below, which
    // always empties the reader.
    const bool narrowEnd = endComesOneBitWider(nextCode_, codeWidth_) && held == codeWidth_ - 1 &&
                           bits_.take(held) == lzw::kEnd;
    if (!narrowEnd) result_.cutShort = StreamFault{start / 8, "stream ends before END"};
    bits_.take(static_cast<int>(bits_.bitsLeft()));
  }

  void take(int code, std::uint64_t offset) {
    if (code == lzw::kClear) {
      nextCode_ = lzw::kFirstStringCode;
      prevCode_ = -1;
      codeWidth_ = kMinWidth;
      return;
    }
    // The fault is recorded, but the code is still counted below, as the decoder would count it.
    if (prevCode_ < 0 && code >= lzw::kFirstStringCode) {
      fault(offset, "first code after CLEAR at 258 or above (" + std::to_string(code) + ")");
    } else if (code > nextCode_) {
      fault(offset, "bad code " + std::to_string(code) + " above the table's next code " +
                        std::to_string(nextCode_));
    }
    // What the decoder records, refusals included.
    if (prevCode_ >= 0 && prevCode_ < nextCode_ && nextCode_ < lzw::kCodeCount) ++nextCode_;
    prevCode_ = code;
    // The width grows when the count reaches 1 << width, so 511 becoming 512 at width 9 gives
    // width 10, capped at kMaxWidth.
    if (nextCode_ == 1 << codeWidth_ && codeWidth_ < kMaxWidth) ++codeWidth_;
  }

  void fault(std::uint64_t offset, std::string what) {
    // Only the first bad code is kept; later ones leave it as it is.
    if (!result_.badCode) result_.badCode = StreamFault{offset, std::move(what)};
  }

  BitReader bits_;
  int nextCode_;
  int prevCode_ = -1;
  int codeWidth_ = kMinWidth;
  StreamScan result_;
};

}  // namespace

StreamScan scanStream(std::span<const std::uint8_t> bytes, int nextCode) {
  return Scanner(bytes, nextCode).run();
}

}  // namespace uakm
