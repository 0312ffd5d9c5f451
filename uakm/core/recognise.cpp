#include "uakm/core/recognise.h"

#include <algorithm>

#include "formats/ap_table.h"
#include "formats/dbe_header.h"
#include "formats/entry_header.h"

namespace uakm {

namespace {

bool isEntryArchive(std::span<const std::uint8_t> file) {
  if (file.size() < formats::kEntryHeaderSize || file[0] != formats::kArchiveMark) return false;
  formats::EntryHeaderBytes header;
  std::copy_n(file.begin(), header.size(), header.begin());
  return formats::parseEntryHeader(header).has_value();
}

bool isDbeFile(std::span<const std::uint8_t> file) {
  return file.size() >= 2 && formats::isDbeMagic(file[0], file[1]);
}

// CLEAR is 256: eight zero bits, then a one.
bool isCodeStream(std::span<const std::uint8_t> file) {
  return file.size() >= 2 && file[0] == 0 && (file[1] & 1) != 0;
}

// At least one member, and a table of offsets that lie within the file
// after the table, none below the one before.
bool isApArchive(std::span<const std::uint8_t> file) {
  if (file.size() < formats::kApCountSize) return false;
  const std::size_t count = static_cast<std::size_t>(formats::apCount(file.data()));
  const std::size_t tableEnd = formats::apTableEnd(count);
  if (count < 2 || file.size() < tableEnd) return false;
  std::int64_t previous = static_cast<std::int64_t>(tableEnd);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t offset = formats::apOffset(file.data() + formats::apOffsetPosition(i));
    if (offset < previous || offset > static_cast<std::int64_t>(file.size())) return false;
    previous = offset;
  }
  return true;
}

}  // namespace

std::optional<Format> recognise(std::span<const std::uint8_t> file) {
  if (isEntryArchive(file)) return Format::entryArchive;
  if (isDbeFile(file)) return Format::dbe;
  if (isCodeStream(file)) return Format::stream;
  if (isApArchive(file)) return Format::ap;
  return std::nullopt;
}

}  // namespace uakm
