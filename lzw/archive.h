// Entry archives: 48-byte member headers (entry_header.h), each followed by
// the member's stored bytes or its code stream.
#pragma once

#include "codec/byte_io.h"
#include "codec/code_table.h"
#include "formats/entry_header.h"

namespace lzw {

using formats::kArchiveMark;

// Writes every member of the archive that `input` holds into the working
// folder under its stored name, decoding compressed members through `dic`.
// A name that would reach outside the working folder is not written. Returns
// the exit status: 0 when every member came out complete and sound, 1 after
// any message.
int unpackArchive(CodeTable& dic, ByteReader& input);

}  // namespace lzw
