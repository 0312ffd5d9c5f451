/*
 * Hands freed C runtime heap memory back to Windows.
 */
#include <malloc.h>

#include "heap_trim.h"

namespace platform {

void returnFreedMemory() { ::_heapmin(); }

}  // namespace platform
