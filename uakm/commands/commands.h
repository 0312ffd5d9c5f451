// The commands of uakm, apart from the command line that starts them: each
// walks its inputs, runs its job on them many at once, reports in the order
// of the inputs and returns the exit status (0 all well, 1 some input had a
// problem). Usage errors never get here. Below them lie files/ (the disk),
// manifest/, console/, core/ and utilities/.
#pragma once

#include "uakm/commands/list_command.h"
#include "uakm/commands/pack_command.h"
#include "uakm/commands/palette_listing.h"
#include "uakm/commands/picture_command.h"
#include "uakm/commands/unpack_command.h"
#include "uakm/commands/verify_command.h"
