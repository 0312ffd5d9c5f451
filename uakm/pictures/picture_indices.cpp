/*
 * Copies the RAW bytes into a zero-filled buffer of width * height, so extra bytes are cut off and
 * missing ones stay index 0.
 */
#include "uakm/pictures/picture_indices.h"

#include <algorithm>

namespace uakm::pictures {

std::vector<std::uint8_t> pictureIndices(std::span<const std::uint8_t> raw, const PictureSize& size) {
  std::vector<std::uint8_t> indices(size.pixelCount(), 0);
  std::copy_n(raw.begin(), std::min<std::uint64_t>(raw.size(), indices.size()), indices.begin());
  return indices;
}

}  // namespace uakm::pictures
