#include "code_stream.h"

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
  int prevCode = -1;
  int codeWidth = kMinWidth;
  std::int32_t buffer = 0;
  std::int32_t bitsUsed = 0;
  writeCode(output, buffer, bitsUsed, kMinWidth, kClear);
  for (int byte = input.get(); byte >= 0; byte = input.get()) {
    const int found = table.find(prevCode, byte);
    if (found >= 0) {
      prevCode = found;
      continue;
    }
    writeCode(output, buffer, bitsUsed, codeWidth, prevCode);
    if (table.nextCode() >= kCodeCount) {
      writeCode(output, buffer, bitsUsed, codeWidth, kClear);
      table.reset();
      codeWidth = kMinWidth;
    } else {
      table.add(prevCode, byte, found);
      if (table.nextCode() > (1 << codeWidth)) ++codeWidth;
    }
    prevCode = byte;
  }
  if (prevCode >= 0) writeCode(output, buffer, bitsUsed, codeWidth, prevCode);
  writeCode(output, buffer, bitsUsed, codeWidth, kEnd);
  if (bitsUsed > 0) output.put(static_cast<std::uint8_t>(buffer));
}

DecodeResult decodeStream(CodeTable& table, ByteReader& input, ByteWriter& output) {
  DecodeResult result;
  int prevCode = -1;
  int codeWidth = kMinWidth;
  std::uint32_t bits = 0;  // input bits not yet taken, lowest first
  int bitCount = 0;
  for (;;) {
    while (bitCount < codeWidth) {
      const int byte = input.get();
      if (byte < 0) {
        result.damaged = !isNarrowEndAtEof(table, codeWidth, bitCount, bits);
        return result;
      }
      bits |= static_cast<std::uint32_t>(byte) << bitCount;
      bitCount += 8;
    }
    const int code = static_cast<int>(bits & ((1u << codeWidth) - 1));
    bits >>= codeWidth;
    bitCount -= codeWidth;

    if (code == kEnd) {
      // A stream's own last byte may hold just the top bit of kEnd; only the
      // extra bit of a wider kEnd can come from a byte beyond the stream.
      result.endTookFreshByte = bitCount == 7 && endComesOneBitWider(table, codeWidth);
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
