/*
 * Asks the C library's malloc to return freed heap memory.
 */
#include <malloc.h>

#include "heap_trim.h"

namespace platform {

void returnFreedMemory() { ::malloc_trim(0); }

}  // namespace platform
