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

// Reads the next header from `input`, tried once more one byte further on
// with `mayStartOneByteLater` (formats::readNextEntryHeader).
HeaderRead readEntryHeader(ByteReader& input, bool mayStartOneByteLater);

}  // namespace lzw
