// Starting inputs of the picture_input target: palette files of each form
// and PNG files of each colour type, all made here.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz {

std::vector<std::vector<std::uint8_t>> pictureInputSeeds();

}  // namespace fuzz
