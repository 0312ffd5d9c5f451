// uakm verify: reads and decodes every file in memory and says whether it is
// sound; writes nothing.
#pragma once

#include "uakm/commands/input_outline.h"

namespace uakm {

// The exit status: 0 when every input was read and is sound, 1 otherwise.
int runVerify(const ReadOptions& options);

}  // namespace uakm
