// uakm list: what each file holds, without unpacking it.
#pragma once

#include "uakm/commands/input_outline.h"

namespace uakm {

// The exit status: 0 when every input was read, 1 otherwise.
int runList(const ReadOptions& options);

}  // namespace uakm
