// What every fuzz target shares: the libFuzzer entry point that each target
// defines, and the check that turns a broken property into a crash that
// libFuzzer (or the replay driver) keeps.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Aborts with `what` on standard error when `holds` is false.
void require(bool holds, const char* what);

// Sends standard output to the null device: the programs' console lines
// would bury libFuzzer's own output.
void silenceStandardOutput();

}  // namespace fuzz
