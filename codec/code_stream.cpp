#include "code_stream.h"

#include <bit>

#include "code_writer.h"

namespace lzw {

namespace {

constexpr int kMinWidth = 9;

}  // namespace

void writeCode(ByteWriter& output, std::int32_t& buffer, std::int32_t& bitsUsed, int width,
               int code) {
  buffer |= code << bitsUsed;
  bitsUsed += width;
  while (bitsUsed > 7) {
    output.put(static_cast<std::uint8_t>(buffer));
    buffer >>= 8;
    bitsUsed -= 8;
  }
}

namespace {

// The encoder writes each code in as many bits as the largest code its table
// could then hold needs: nextCode - 1, and never fewer than 9.
constexpr int widthFor(int nextCode) { return std::bit_width(static_cast<unsigned>(nextCode - 1)); }

struct EncoderCodes {
  void matched(int code, int width) { writer.put(code, width); }
  // A full table holds 8192 codes: the kClear goes out in 13 bits.
  void filled() { writer.put(kClear, widthFor(kCodeCount)); }
  CodeWriter& writer;
};

static_assert(widthFor(kFirstStringCode) == kMinWidth && widthFor(513) == 10 && widthFor(kCodeCount) == 13);

}  // namespace

void encodeStream(CodeTable& table, ByteReader& input, ByteWriter& output) {
  CodeWriter writer(output);
  EncoderCodes codes{writer};
  int prevCode = -1;
  writer.put(kClear, kMinWidth);
  for (auto window = input.peek(); !window.empty(); input.skip(window.size()), window = input.peek()) {
    const std::uint8_t* next = window.data();
    // Every single byte is known, so the first byte only starts the match.
    if (prevCode < 0) prevCode = *next++;
    prevCode = table.encode(prevCode, next, window.data() + window.size(), codes);
  }
  if (prevCode >= 0) codes.matched(prevCode, widthFor(table.nextCode()));
  codes.matched(kEnd, widthFor(table.nextCode()));
  writer.finish();
}

}  // namespace lzw
