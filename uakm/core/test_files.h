// Small game files of every format, assembled from parts, for tests and fuzz
// seeds. Nothing in the project writes these formats but uakm itself, so the
// builders stay independent of the code under test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace uakm::test_files {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view characters);
Bytes concatenated(std::initializer_list<Bytes> parts);
Bytes encoded(const Bytes& content);

// An entry-archive member: a 48-byte header whose mark is `mark`, then
// `data` (stored bytes or a code stream) as given.
Bytes entryMember(std::string_view name, bool compressed, const Bytes& data, std::int32_t size,
                  std::uint8_t mark = 0x1A);
Bytes storedMember(std::string_view name, const Bytes& content);
Bytes packedMember(std::string_view name, const Bytes& content);

// A 16-bit count, the offsets as given, then `data` after the table.
Bytes apFile(const std::vector<std::int32_t>& offsets, const Bytes& data);
// Members back to back after the table, with `gap` before and `trailing`
// after them.
Bytes apArchive(const std::vector<Bytes>& members, const Bytes& gap = {}, const Bytes& trailing = {});

Bytes dbeFile(const Bytes& content);

// Contents that take the codec into its corners: the empty input, a code
// equal to nextCode, the width growing before END, long runs, full tables.
std::vector<Bytes> cornerContents();

// A content whose stream ends with END on a byte boundary while the decoder
// reads END one bit wider.
Bytes boundaryContent();

// Sound files of every format and layout, each recognised by its content.
std::vector<Bytes> soundFiles();
// Sound AP archives whose first member covers the count and the table, so
// that only a forced format reads them.
std::vector<Bytes> apArchivesCoveringTheTable();

}  // namespace uakm::test_files
