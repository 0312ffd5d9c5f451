// The 48-byte header in front of every member of an entry archive.
//
//   offset  size  field
//    0       1    mark (0x1A in the first header; never examined here)
//    1       2    "EA"
//    3      17    name, zero-terminated; a longer name runs over the fields after it
//   20       1    compressed: 0 stored, anything else a code stream follows
//   21       4    size: bytes after unpacking, signed little-endian
//   25       4    compressedSize: length of the code stream, only printed
//   29       1    "0"
//   30      18    not read
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "codec/byte_io.h"

namespace lzw {

inline constexpr std::size_t kEntryHeaderSize = 48;

using EntryHeaderBytes = std::array<std::uint8_t, kEntryHeaderSize>;

struct EntryHeader {
  std::string name;
  bool compressed = false;
  std::int32_t size = 0;
  std::int32_t compressedSize = 0;
};

// The header that `bytes` hold, or nothing when they fail the header test:
// a wrong "EA" or "0", or a name without its terminating zero.
std::optional<EntryHeader> parseEntryHeader(const EntryHeaderBytes& bytes);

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
