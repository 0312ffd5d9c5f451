#include "entry_header.h"

#include <algorithm>

namespace lzw {

namespace {

constexpr std::size_t kNameOffset = 3;
constexpr std::size_t kCompressedOffset = 20;
constexpr std::size_t kSizeOffset = 21;
constexpr std::size_t kCompressedSizeOffset = 25;
constexpr std::size_t kDigitOffset = 29;

// The fields do not sit on multiples of four, so they are put together byte
// by byte rather than loaded.
std::int32_t littleEndian32(const EntryHeaderBytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | bytes[offset + i];
  return static_cast<std::int32_t>(value);
}

bool hasTags(const EntryHeaderBytes& bytes) {
  return bytes[1] == 'E' && bytes[2] == 'A' && bytes[kDigitOffset] == '0';
}

}  // namespace

std::optional<EntryHeader> parseEntryHeader(const EntryHeaderBytes& bytes) {
  if (!hasTags(bytes)) return std::nullopt;
  const auto nameBegin = bytes.begin() + kNameOffset;
  const auto nameEnd = std::find(nameBegin, bytes.end(), 0);
  if (nameEnd == bytes.end()) return std::nullopt;
  EntryHeader header;
  header.name.assign(nameBegin, nameEnd);
  header.compressed = bytes[kCompressedOffset] != 0;
  header.size = littleEndian32(bytes, kSizeOffset);
  header.compressedSize = littleEndian32(bytes, kCompressedSizeOffset);
  return header;
}

HeaderRead readEntryHeader(ByteReader& input, bool mayStartOneByteLater) {
  EntryHeaderBytes bytes;
  std::size_t count = input.read(bytes.data(), bytes.size());
  if (count == bytes.size()) {
    if (auto header = parseEntryHeader(bytes)) return {std::move(header), false};
  }
  if (mayStartOneByteLater && count > 0) {
    std::copy(bytes.begin() + 1, bytes.begin() + count, bytes.begin());
    --count;
    if (count == bytes.size() - 1) count += input.read(bytes.data() + count, 1);
    if (count == bytes.size()) return {parseEntryHeader(bytes), false};
  }
  return {std::nullopt, count == 0};
}

}  // namespace lzw
