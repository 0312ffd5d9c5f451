/*
 * Tests that declaredHeader reads width, height and colour type from a PNG built by pngFile, and
 * gives nothing for bytes that are not a PNG, have another chunk first or end inside the header.
 */
#include "platform/png_pixels.h"

#include <gtest/gtest.h>

#include "platform/handmade_png.h"

namespace platform {
namespace {

TEST(PngHeaderTest, ReadsTheDeclaredSizeAndColourType) {
  // 70000 does not fit in 16 bits, so the expected width only comes out if all four bytes of the
  // header's width field are read.
  HandmadePng png{70000, 3, 8, 3, false, {}, {}, {}};
  const std::vector<std::uint8_t> file = pngFile(png, {});
  const std::optional<PngHeader> header = declaredHeader(file);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 70000u);
  EXPECT_EQ(header->height, 3u);
  EXPECT_EQ(header->colourType, 3);
}

TEST(PngHeaderTest, NothingForBytesThatDoNotBeginLikeAPng) {
  const std::vector<std::uint8_t> file = pngFile(HandmadePng{1, 1, 8, 0, false, {0}, {}, {}});
  std::vector<std::uint8_t> otherChunkFirst = file;
  // Byte 12 is the first letter of the first chunk's type, just after the 8-byte signature and the
  // 4-byte length, so the first chunk is no longer the header.
  otherChunkFirst[12] = 'X';
  std::vector<std::uint8_t> badSignature = file;
  badSignature[0] = 0x88;
  const std::vector<std::vector<std::uint8_t>> cases = {
      otherChunkFirst, badSignature, std::vector<std::uint8_t>(file.begin(), file.begin() + 25), {}};
  for (const std::vector<std::uint8_t>& bytes : cases) EXPECT_FALSE(declaredHeader(bytes)) << bytes.size();
}

}  // namespace
}  // namespace platform
