// uakm list --palettes: the palettes found among the inputs, where each lies,
// its form and how many distinct colours it has.
#pragma once

#include "uakm/commands/input_outline.h"

namespace uakm {

// The exit status: 0 when every input could be read.
int listPalettes(const ReadOptions& options);

}  // namespace uakm
