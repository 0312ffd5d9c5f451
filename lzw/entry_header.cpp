#include "entry_header.h"

#include <algorithm>

namespace lzw {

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
