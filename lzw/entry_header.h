// The 48-byte header in front of every member of an entry archive
// (formats/entry_header.h), and how the walk of `lzw d` reads the next one.
#pragma once

#include <optional>

#include "codec/byte_io.h"
#include "formats/entry_header.h"

namespace lzw {

using formats::EntryHeader;
using formats::EntryHeaderBytes;
using formats::kEntryHeaderSize;
using formats::parseEntryHeader;

struct HeaderRead {
  std::optional<EntryHeader> header;  // set when a sound header was read
  bool endOfArchive = false;          // the input held no byte where it would begin
};

// Reads the next header from `input`. With `mayStartOneByteLater`, a header
// that fails the test is tried once more one byte further on: after a stream
// whose END the decoder read one bit wider than it was written, the byte it
// took that bit from is either the next header's first byte or a padding byte
// left by an encoder that wrote END in the wider width.
HeaderRead readEntryHeader(ByteReader& input, bool mayStartOneByteLater);

}  // namespace lzw
