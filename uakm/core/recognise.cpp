/*
 * Decides a file's format from its first bytes and its size alone. It tries entry archive, DBE
 * file, code stream and AP archive in turn and takes the first that matches. Only the entry
 * archive test parses a header. Only the AP test reads more than a fixed prefix: it reads its
 * whole offset table, which is why bytesToRecognise grows with the count.
 */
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
// (of `size` bytes, `start` its first) after the table, none below the one
// before.
bool isApArchive(std::span<const std::uint8_t> start, std::uint64_t size) {
  if (start.size() < formats::kApCountSize) return false;
  const std::size_t count = static_cast<std::size_t>(formats::apCount(start.data()));
  const std::size_t tableEnd = formats::apTableEnd(count);
  // The whole table must be in `start`. previous begins at the table's end, so a first member
  // covering the count and table is refused here, although the reader accepts it.
  if (count < 2 || start.size() < tableEnd) return false;
  std::int64_t previous = static_cast<std::int64_t>(tableEnd);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t offset = formats::apOffset(start.data() + formats::apOffsetPosition(i));
    if (offset < previous || static_cast<std::uint64_t>(offset) > size) return false;
    previous = offset;
  }
  return true;
}

}  // namespace

std::optional<Format> recognise(std::span<const std::uint8_t> file) { return recogniseStart(file, file.size()); }

std::size_t bytesToRecognise(std::span<const std::uint8_t> start) {
  // With fewer than two bytes no count can be read, so only the fixed amounts decide.
  const std::size_t ap = start.size() < formats::kApCountSize
                             ? 0
                             : formats::apTableEnd(static_cast<std::size_t>(formats::apCount(start.data())));
  return std::max({formats::kEntryHeaderSize, kBytesToStart, ap});
}

std::optional<Format> recogniseStart(std::span<const std::uint8_t> start, std::uint64_t size) {
  if (isEntryArchive(start)) return Format::entryArchive;
  if (isDbeFile(start)) return Format::dbe;
  if (isCodeStream(start)) return Format::stream;
  if (isApArchive(start, size)) return Format::ap;
  return std::nullopt;
}

}  // namespace uakm
