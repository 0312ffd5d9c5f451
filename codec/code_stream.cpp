#include "code_stream.h"

#include "code_reader.h"
#include "code_writer.h"

namespace lzw {

namespace {

constexpr int kMinWidth = 9;

// After the decoder's k-th code since kClear its nextCode is 257 + k, one
// behind the encoder's, so growing on equality switches widths exactly where
// the encoder does. A full table stays at 13 bits.
bool decoderWidthGrows(const CodeTable& table, int codeWidth) {
  return (1 << codeWidth) == table.nextCode() && table.nextCode() < kCodeCount;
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
    for (; next != end; ++next) {
      const int found = table.lookup(prevCode, *next);
      if (found >= 0) {
        prevCode = found;
        continue;
      }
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
      prevCode = *next;
    }
  }
  if (prevCode >= 0) codes.put(prevCode, codeWidth);
  codes.put(kEnd, codeWidth);
  codes.finish();
}

DecodeResult decodeStream(CodeTable& table, ByteReader& input, ByteWriter& output) {
  DecodeResult result;
  int prevCode = -1;
  int codeWidth = kMinWidth;
  CodeReader codes(input);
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
      codeWidth = kMinWidth;
      continue;
    }
    if (code < table.nextCode()) {
      if (prevCode == -1) {
        result.damaged |= code >= kFirstStringCode;
        output.put(static_cast<std::uint8_t>(code));
      } else {
        const int first = table.writeString(output, code);
        table.add(prevCode, first, -1);
      }
    } else {
      result.damaged |= code > table.nextCode() || prevCode == -1;
      const int first = table.writeString(output, prevCode);
      output.put(static_cast<std::uint8_t>(first));
      table.add(prevCode, first, -1);
    }
    prevCode = code;
    if (decoderWidthGrows(table, codeWidth)) ++codeWidth;
  }
}

}  // namespace lzw
