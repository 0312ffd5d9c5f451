#include "encoded_again.h"

#include <algorithm>

#include "memory_codec.h"

namespace lzw {

std::optional<std::size_t> encodedAgainLength(std::span<const std::uint8_t> content,
                                              std::span<const std::uint8_t> stream) {
  const std::vector<std::uint8_t> fresh = encodeBytes(content);
  if (fresh.size() > stream.size() || !std::equal(fresh.begin(), fresh.end(), stream.begin())) return std::nullopt;
  return fresh.size();
}

}  // namespace lzw
