#include "dbe_file.h"

#include <cstdint>

#include "formats/dbe_header.h"
#include "formats/entry_header.h"
#include "platform/failure_report.h"
#include "platform/heap_block.h"

namespace murkle {

namespace {

using platform::check;

constexpr std::int32_t kHeaderSize = formats::kDbeHeaderSize;

// The payload's length, negative for a file shorter than the header. Sizes
// of 2 GiB and more do not fit; the subtraction wraps instead of overflowing.
std::int32_t PayloadSize(const platform::File& zdroj) {
  const std::int32_t size = check(zdroj.size());
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(size) - kHeaderSize);
}

}  // namespace

bool HasDbeMagic(platform::File& zdroj) {
  std::uint8_t bytes[2];
  check(zdroj.read(bytes, sizeof bytes));
  return formats::isDbeMagic(bytes[0], bytes[1]);
}

bool PayloadLooksLikeArchive(platform::File& zdroj) {
  if (PayloadSize(zdroj) <= 0) return false;
  std::uint8_t first = 0;
  check(zdroj.seek(kHeaderSize));
  check(zdroj.read(&first, 1));
  return first == formats::kArchiveMark;
}

void CopyPayload(platform::File& zdroj, const std::string& TempName) {
  platform::File cil = check(platform::File::create(TempName));
  const std::int32_t Fsz = PayloadSize(zdroj);
  check(zdroj.seek(kHeaderSize));
  auto p = platform::allocateBlock(Fsz);
  check(zdroj.read(p.get(), Fsz));
  check(cil.write(p.get(), Fsz));
  p.reset();
  check(zdroj.close());
  check(cil.close());
}

}  // namespace murkle
