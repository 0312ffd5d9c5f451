// The 48-byte header in front of every member of an entry archive.
//
//   offset  size  field
//    0       1    mark (0x1A in the first header, by which an archive is known)
//    1       2    "EA"
//    3      17    name, zero-terminated; a longer name runs over the fields after it
//   20       1    compressed: 0 stored, anything else a code stream follows
//   21       4    size: bytes after unpacking, signed little-endian
//   25       4    compressedSize: length of the code stream, only printed
//   29       1    "0"
//   30      18    not read
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formats {

inline constexpr std::size_t kEntryHeaderSize = 48;
inline constexpr std::uint8_t kArchiveMark = 0x1A;
inline constexpr std::size_t kEntryNameOffset = 3;
// Room for a name and its terminator before the compressed byte; a stored
// member's name may use that byte, a zero, as its terminator.
inline constexpr std::size_t kEntryNameRoom = 17;
inline constexpr std::size_t kEntryCompressedOffset = 20;
inline constexpr std::size_t kEntrySizeOffset = 21;
inline constexpr std::size_t kEntryCompressedSizeOffset = 25;
inline constexpr std::size_t kEntryDigitOffset = 29;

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

// Whether `name` can be written into a header as it is: not empty, no zero
// byte, and room for its terminator (a stored member's may be the
// compressed byte).
bool entryNameFits(std::string_view name, bool compressed);

// A header of our own: the mark, "EA", the name (which must fit), the flag
// (1 for compressed), the two sizes and "0"; zeros elsewhere.
EntryHeaderBytes makeEntryHeader(std::string_view name, bool compressed, std::int32_t size,
                                 std::int32_t compressedSize);

// Writes the fields over the ones in `bytes`, keeping every other byte.
void putEntryName(EntryHeaderBytes& bytes, std::string_view name);
void putEntrySizes(EntryHeaderBytes& bytes, std::int32_t size, std::int32_t compressedSize);

struct EntryHeaderSearch {
  std::optional<EntryHeader> header;  // set when a sound header was read
  bool oneByteLater = false;          // the header found begins one byte further on
  bool endOfArchive = false;          // there was no byte where it would begin
};

// Reads the next header through `read(into, count)`, which fills up to
// `count` bytes and returns how many it filled. With `mayStartOneByteLater`,
// a header that fails the test is tried once more one byte further on: after
// a stream whose END the decoder read one bit wider than it was written, the
// byte it took that bit from is either the next header's first byte or a
// padding byte left by an encoder that wrote END in the wider width. No byte
// is read beyond the header.
template <typename Read>
EntryHeaderSearch readNextEntryHeader(Read&& read, bool mayStartOneByteLater) {
  EntryHeaderBytes bytes;
  std::size_t count = read(bytes.data(), bytes.size());
  if (count == bytes.size()) {
    if (auto header = parseEntryHeader(bytes)) return {std::move(header), false, false};
  }
  if (mayStartOneByteLater && count > 0) {
    std::copy(bytes.begin() + 1, bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.begin());
    --count;
    if (count == bytes.size() - 1) count += read(bytes.data() + count, 1);
    if (count == bytes.size()) {
      auto header = parseEntryHeader(bytes);
      const bool found = header.has_value();
      return {std::move(header), found, false};
    }
  }
  return {std::nullopt, false, count == 0};
}

}  // namespace formats
