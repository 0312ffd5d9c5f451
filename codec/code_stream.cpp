#include "code_stream.h"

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

void encodeStream(CodeTable& table, ByteReader& input, ByteWriter& output) {
  CodeWriter codes(output);
  int prevCode = -1;
  int codeWidth = kMinWidth;
  int widthLimit = 1 << codeWidth;
  codes.put(kClear, kMinWidth);
  for (auto window = input.peek(); !window.empty(); input.skip(window.size()), window = input.peek()) {
    const std::uint8_t* next = window.data();
    const std::uint8_t* const end = next + window.size();
    // Every single byte is known, so the first byte only starts the match.
    if (prevCode < 0) prevCode = *next++;
    for (;;) {
      int found;
      prevCode = table.extend(prevCode, next, end, found);
      if (next == end) break;
      codes.put(prevCode, codeWidth);
      if (table.nextCode() >= kCodeCount) {
        codes.put(kClear, codeWidth);
        table.reset();
        codeWidth = kMinWidth;
        widthLimit = 1 << codeWidth;
      } else {
        table.append(prevCode, *next, found);
        if (table.nextCode() > widthLimit) {
          ++codeWidth;
          widthLimit <<= 1;
        }
      }
      prevCode = *next++;
    }
  }
  if (prevCode >= 0) codes.put(prevCode, codeWidth);
  codes.put(kEnd, codeWidth);
  codes.finish();
}

}  // namespace lzw
