// The DBE file as Murkle reads it: the magic "DB" in its first two bytes,
// fourteen bytes it does not read, then the payload, an LZW code stream.
#pragma once

#include <string>

#include "platform/file.h"

namespace murkle {

// Reads the first two bytes (a file of fewer ends the run with the failure
// report) and tells whether they are "DB".
bool HasDbeMagic(platform::File& zdroj);

// Whether the payload begins with the byte that lzw takes for the mark of an
// entry archive, which no code stream begins with.
bool PayloadLooksLikeArchive(platform::File& zdroj);

// Copies the payload into the file `TempName`, which is created first, in one
// read and one write, and closes both files. Any failure ends the run with
// the failure report; a source shorter than its header is such a failure.
void CopyPayload(platform::File& zdroj, const std::string& TempName);

}  // namespace murkle
