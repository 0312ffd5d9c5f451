/*
 * Adapts a ByteReader to formats::readNextEntryHeader by handing it input.read as the callback,
 * then moves the header out.
 */
#include "entry_header.h"

namespace lzw {

HeaderRead readEntryHeader(ByteReader& input, bool mayStartOneByteLater) {
  formats::EntryHeaderSearch found = formats::readNextEntryHeader(
      [&input](std::uint8_t* into, std::size_t count) { return input.read(into, count); }, mayStartOneByteLater);
  return {std::move(found.header), found.endOfArchive};
}

}  // namespace lzw
