/*
 * Reads and builds an archive entry's header of fixed size: the tags "EA" and a digit '0', a
 * compressed flag, a zero-ended name and two signed little-endian 32-bit sizes. parseEntryHeader
 * refuses headers without the tags or without a zero after the name. makeEntryHeader sets the
 * fixed bytes, then fills the name and sizes through putEntryName and putEntrySizes, which can
 * also rewrite those fields in place.
 */
#include "entry_header.h"

#include <algorithm>

#include "little_endian.h"

namespace formats {

namespace {

bool hasTags(const EntryHeaderBytes& bytes) {
  return bytes[1] == 'E' && bytes[2] == 'A' && bytes[kEntryDigitOffset] == '0';
}

std::int32_t signed32(const EntryHeaderBytes& bytes, std::size_t offset) {
  return static_cast<std::int32_t>(littleEndian32(bytes.data() + offset));
}

}  // namespace

std::optional<EntryHeader> parseEntryHeader(const EntryHeaderBytes& bytes) {
  if (!hasTags(bytes)) return std::nullopt;
  const auto nameBegin = bytes.begin() + kEntryNameOffset;
  const auto nameEnd = std::find(nameBegin, bytes.end(), 0);
  // A name that runs to the array's end with no zero is refused.
  if (nameEnd == bytes.end()) return std::nullopt;
  EntryHeader header;
  header.name.assign(nameBegin, nameEnd);
  header.compressed = bytes[kEntryCompressedOffset] != 0;
  header.size = signed32(bytes, kEntrySizeOffset);
  header.compressedSize = signed32(bytes, kEntryCompressedSizeOffset);
  return header;
}

bool entryNameFits(std::string_view name, bool compressed) {
  // Empty names and names holding a zero are refused, since parsing would cut them at the first
  // zero.
  const std::size_t room = compressed ? kEntryNameRoom - 1 : kEntryNameRoom;
  return !name.empty() && name.size() <= room && name.find('\0') == std::string_view::npos;
}

EntryHeaderBytes makeEntryHeader(std::string_view name, bool compressed, std::int32_t size,
                                 std::int32_t compressedSize) {
  EntryHeaderBytes bytes{};
  bytes[0] = kArchiveMark;
  bytes[1] = 'E';
  bytes[2] = 'A';
  bytes[kEntryCompressedOffset] = compressed ? 1 : 0;
  bytes[kEntryDigitOffset] = '0';
  putEntryName(bytes, name);
  putEntrySizes(bytes, size, compressedSize);
  return bytes;
}

void putEntryName(EntryHeaderBytes& bytes, std::string_view name) {
  const auto end = std::copy(name.begin(), name.end(), bytes.begin() + kEntryNameOffset);
  // A name that reaches the flag byte gets no zero of its own. When the flag is 0, that byte ends
  // the name.
  if (end < bytes.begin() + kEntryCompressedOffset) *end = 0;
}

void putEntrySizes(EntryHeaderBytes& bytes, std::int32_t size, std::int32_t compressedSize) {
  putLittleEndian32(bytes.data() + kEntrySizeOffset, static_cast<std::uint32_t>(size));
  putLittleEndian32(bytes.data() + kEntryCompressedSizeOffset,
                    static_cast<std::uint32_t>(compressedSize));
}

}  // namespace formats
