/*
 * Checks that picture indices are the RAW bytes, cut to width * height or padded with 0.
 */
#include "uakm/pictures/picture_indices.h"

#include <gtest/gtest.h>

#include <vector>

namespace uakm::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PictureIndices, AreTheRawBytesWithThePaddingIndexZero) {
  struct Case {
    Bytes raw;
    PictureSize size;
    Bytes expected;
  };
  // Only width * height matters and the padding field is not read. For example, the empty RAW at 1
  // x 1 yields a single 0, and a 2 x 2 picture keeps the first 4 of 7 bytes.
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5, 6}, {3, 2, 0, SizeSource::guess}, {1, 2, 3, 4, 5, 6}},
      {{9, 8, 7, 6, 5}, {3, 2, 1, SizeSource::given}, {9, 8, 7, 6, 5, 0}},
      {{}, {1, 1, 1, SizeSource::guess}, {0}},
      {{1, 2, 3, 4, 5, 6, 7}, {2, 2, 0, SizeSource::given}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureIndices(c.raw, c.size), c.expected);
}

}  // namespace
}  // namespace uakm::pictures
