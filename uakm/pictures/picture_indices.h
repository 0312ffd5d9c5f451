// The indices of the picture a RAW file is shown as: its bytes row by row,
// the padding at the end of the last row index 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "uakm/pictures/picture_size.h"

namespace uakm::pictures {

// width * height indices. Bytes beyond the picture are left out; a RAW
// shorter than the picture is padded further.
std::vector<std::uint8_t> pictureIndices(std::span<const std::uint8_t> raw, const PictureSize& size);

}  // namespace uakm::pictures
