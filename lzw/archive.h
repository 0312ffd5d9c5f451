// Entry archives: 48-byte member headers, each followed by the member's stored
// bytes or its code stream.
#pragma once

#include "codec/byte_io.h"
#include "codec/code_table.h"

namespace lzw {

inline constexpr int kArchiveMark = 0x1A;

// Writes every member of the archive that `input` holds into the working
// folder, decoding compressed members through `dic`. Returns the exit status.
int unpackArchive(CodeTable& dic, ByteReader& input);

}  // namespace lzw
