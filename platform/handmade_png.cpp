/*
 * Builds PNG files without a library. Samples are packed into filter-0 scanlines, per Adam7 pass
 * when interlaced, and wrapped in uncompressed zlib stored blocks with an Adler-32 trailer. These
 * are placed in length-prefixed, CRC-checked chunks after the signature. pngFile(png) chains
 * scanlinesOf, storedZlib and the two-argument pngFile; that second form lets a test supply image
 * data of its own.
 */
#include "platform/handmade_png.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Most significant byte first: 13 becomes 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : bytes) {
    // Reducing modulo 65521 at every byte keeps both sums within 32 bits.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // b sits in the high half and a in the low half.
  return b << 16 | a;
}

struct Pass {
  std::uint32_t x0, y0, dx, dy;
};
// Each pass starts at (x0, y0) and steps by (dx, dy); stepping by (1, 1) from (0, 0) covers the
// whole picture.
constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};

// The scanlines of the pixels from (x0, y0) in steps of (dx, dy).
void appendScanlines(const HandmadePng& png, const Pass& pass, std::vector<std::uint8_t>& out) {
  const int channels = channelsOf(png.colourType);
  for (std::uint32_t y = pass.y0; y < png.height; y += pass.dy) {
    // A pass whose first column is beyond the width has no scanlines at all, not even filter
    // bytes. With width 1, the passes starting at x0 4, 2 and 1 are all skipped.
    if (pass.x0 >= png.width) return;
    // Filter type 0 (None) opens each scanline.
    out.push_back(0);
    // Reset per row, so every scanline starts on a byte boundary.
    unsigned bitsUsed = 0;
    for (std::uint32_t x = pass.x0; x < png.width; x += pass.dx) {
      for (int c = 0; c < channels; ++c) {
        const std::uint16_t sample = png.samples[(std::size_t{y} * png.width + x) * channels + c];
        if (png.bitDepth == 16) {
          out.push_back(static_cast<std::uint8_t>(sample >> 8));
          out.push_back(static_cast<std::uint8_t>(sample));
        } else if (png.bitDepth == 8) {
          out.push_back(static_cast<std::uint8_t>(sample));
        } else {
          // Samples narrower than a byte fill each byte from its high bits. At depth 2 the first
          // sample shifts by 6 and the second by 4.
          if (bitsUsed % 8 == 0) out.push_back(0);
          out.back() |= static_cast<std::uint8_t>(sample << (8 - png.bitDepth - bitsUsed % 8));
          bitsUsed += png.bitDepth;
        }
      }
    }
  }
}

}  // namespace

// Colour types 2, 4 and 6 have 3, 2 and 4 channels; all other types, such as grey and palette, get
// one.
int channelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

std::vector<std::uint8_t> scanlinesOf(const HandmadePng& png) {
  std::vector<std::uint8_t> out;
  if (!png.interlaced) {
    appendScanlines(png, {0, 0, 1, 1}, out);
    return out;
  }
  for (const Pass& pass : kAdam7) appendScanlines(png, pass, out);
  return out;
}

std::vector<std::uint8_t> storedZlib(std::span<const std::uint8_t> bytes) {
  // Starts with the two zlib header bytes.
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t at = 0;
  // The do-while writes one block even for empty input, so the stream is never blockless.
  do {
    // A stored block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and 4465.
    const std::size_t length = std::min<std::size_t>(bytes.size() - at, 0xFFFF);
    // Only the last block has BFINAL set; the other header bits stay 0, meaning a stored block.
    out.push_back(at + length == bytes.size() ? 1 : 0);
    // LEN in little-endian order, then NLEN, its ones' complement, in the same order.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + length);
    at += length;
  } while (at < bytes.size());
  appendBigEndian(out, adler32(bytes));
  return out;
}

void appendChunk(std::vector<std::uint8_t>& file, std::string_view type, std::span<const std::uint8_t> data) {
  appendBigEndian(file, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = file.size();
  file.insert(file.end(), type.begin(), type.end());
  file.insert(file.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length in front of them.
  appendBigEndian(file, crc32(std::span(file).subspan(typeAt)));
}

std::vector<std::uint8_t> pngFile(const HandmadePng& png, std::span<const std::uint8_t> imageData) {
  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  appendBigEndian(header, png.width);
  appendBigEndian(header, png.height);
  // Compression method 0, filter method 0, then the interlace flag.
  header.insert(header.end(), {png.bitDepth, png.colourType, 0, 0, static_cast<std::uint8_t>(png.interlaced)});
  appendChunk(file, "IHDR", header);
  if (!png.plte.empty()) appendChunk(file, "PLTE", png.plte);
  if (!png.trns.empty()) appendChunk(file, "tRNS", png.trns);
  appendChunk(file, "IDAT", imageData);
  appendChunk(file, "IEND", {});
  return file;
}

std::vector<std::uint8_t> pngFile(const HandmadePng& png) { return pngFile(png, storedZlib(scanlinesOf(png))); }

}  // namespace platform
