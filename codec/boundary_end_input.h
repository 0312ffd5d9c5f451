// A test input for the one awkward corner of the code stream: the encoder
// writes END in the width of the last code, but the decoder reads it one bit
// wider when that code made the width grow. When END then ends exactly on a
// byte boundary, decoding takes the top bit of END from the byte after the
// stream. Built only for tests and fuzzing.
#pragma once

#include <cstdint>
#include <vector>

namespace lzw {

// A deterministic pseudo-random input whose code stream ends that way, or an
// empty vector if the search fails.
std::vector<std::uint8_t> boundaryEndInput();

}  // namespace lzw
