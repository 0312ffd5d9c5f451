// Starting inputs for the fuzz targets, made with the project's own encoder
// and small archive builders, so that fuzzing starts from inputs that already
// reach deep into each walk. Nothing here comes from outside the project.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// The seeds of the named target ("decode", "round_trip", "own_stream",
// "entry_archive", "ap_archive", "pack_round_trip", "picture_input"); none
// for any other name.
std::vector<Bytes> seedCorpus(std::string_view target);

}  // namespace fuzz
