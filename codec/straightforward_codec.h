// The codec written down as plainly as possible, one byte and one bit at a
// time with no index: the tests hold the fast codec against it. Not part of
// the library.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace lzw::straightforward {

using Bytes = std::vector<std::uint8_t>;

class Table {
 public:
  Table() { reset(); }

  void reset() {
    prefix_.fill(-1);
    suffix_.fill(-1);
    for (int byte = 0; byte < 256; ++byte) suffix_[byte] = static_cast<std::int16_t>(byte);
    nextCode_ = 258;
  }

  int nextCode() const { return nextCode_; }

  void add(int prefix, int byte) {
    if (prefix == -1 || prefix >= nextCode_ || nextCode_ > 8191) return;
    prefix_[nextCode_] = static_cast<std::int16_t>(prefix);
    suffix_[nextCode_] = static_cast<std::int16_t>(byte);
    ++nextCode_;
  }

  // Walks the chain backwards into a scratch area, then writes it forwards.
  int writeString(Bytes& out, int code) const {
    std::array<std::uint8_t, 8192> scratch;
    int i = 8191;
    while (code > 256 && i >= 0) {
      scratch[i--] = static_cast<std::uint8_t>(suffix_[code]);
      code = prefix_[code];
    }
    scratch[i] = static_cast<std::uint8_t>(code);
    out.insert(out.end(), scratch.begin() + i, scratch.end());
    return code;
  }

 private:
  std::array<std::int16_t, 8192> prefix_;
  std::array<std::int16_t, 8192> suffix_;
  int nextCode_;
};

struct Decoded {
  Bytes bytes;
  std::size_t position = 0;  // input bytes consumed
  bool damaged = false;
  bool endTookFreshByte = false;
};

// Decodes from `stream[start]` on, with the table as it is.
inline Decoded decode(Table& table, std::span<const std::uint8_t> stream, std::size_t start = 0) {
  Decoded result;
  int prevCode = -1;
  int width = 9;
  int code = 0;
  int bitsUsed = 0;
  for (std::size_t at = start;; ++at) {
    if (at == stream.size()) {
      const bool narrowEnd = width > 9 && bitsUsed == width - 1 && code == 257 &&
                             table.nextCode() == 1 << (width - 1);
      result.damaged = !narrowEnd;
      result.position = at;
      return result;
    }
    for (int bit = 0; bit < 8; ++bit) {
      code |= ((stream[at] >> bit) & 1) << bitsUsed;
      if (++bitsUsed < width) continue;
      if (code == 257) {
        result.position = at + 1;
        // Only the extra bit of an END read one bit wider than written can
        // come from a byte that holds nothing else of the stream.
        result.endTookFreshByte = bit == 0 && width > 9 && table.nextCode() == 1 << (width - 1);
        return result;
      }
      if (code == 256) {
        table.reset();
        prevCode = -1;
        width = 9;
      } else {
        if (code < table.nextCode()) {
          if (prevCode == -1) {
            result.damaged |= code >= 258;
            result.bytes.push_back(static_cast<std::uint8_t>(code));
          } else {
            table.add(prevCode, table.writeString(result.bytes, code));
          }
        } else {
          result.damaged |= code > table.nextCode() || prevCode == -1;
          const int first = table.writeString(result.bytes, prevCode);
          result.bytes.push_back(static_cast<std::uint8_t>(first));
          table.add(prevCode, first);
        }
        prevCode = code;
        if (1 << width == table.nextCode() && table.nextCode() < 8192) ++width;
      }
      code = 0;
      bitsUsed = 0;
    }
  }
}

inline Bytes encode(std::span<const std::uint8_t> input) {
  Bytes out;
  std::uint32_t buffer = 0;
  int bitsUsed = 0;
  auto put = [&](int code, int width) {
    buffer |= static_cast<std::uint32_t>(code) << bitsUsed;
    for (bitsUsed += width; bitsUsed > 7; bitsUsed -= 8, buffer >>= 8) {
      out.push_back(static_cast<std::uint8_t>(buffer));
    }
  };
  std::map<std::pair<int, int>, int> known;
  int nextCode = 258;
  int width = 9;
  int prevCode = -1;
  put(256, 9);
  for (const std::uint8_t byte : input) {
    if (prevCode < 0) {
      prevCode = byte;
      continue;
    }
    const auto found = known.find({prevCode, byte});
    if (found != known.end()) {
      prevCode = found->second;
      continue;
    }
    put(prevCode, width);
    if (nextCode > 8191) {
      put(256, width);
      known.clear();
      nextCode = 258;
      width = 9;
    } else {
      known[{prevCode, byte}] = nextCode++;
      if (nextCode > 1 << width) ++width;
    }
    prevCode = byte;
  }
  if (prevCode >= 0) put(prevCode, width);
  put(257, width);
  if (bitsUsed > 0) out.push_back(static_cast<std::uint8_t>(buffer));
  return out;
}

}  // namespace lzw::straightforward
