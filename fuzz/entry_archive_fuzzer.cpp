// The entry-archive walk of `lzw d` on arbitrary archives, writing its
// members into a throw-away folder. The walk must end on every input, and no
// member may land outside the working folder, whatever its stored name.
#include <memory>
#include <span>

#include "fuzz_target.h"
#include "lzw/archive.h"
#include "lzw/entry_header.h"
#include "scratch_folder.h"

namespace {

// A name has at most 44 characters (the header's 45 from offset 3, one of them
// its terminator), so ".." parts can climb at most 44 / 3 levels: a guard
// folder on each of them catches any file that climbs.
constexpr int kGuardLevels = (lzw::kEntryHeaderSize - 4) / 3 + 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchFolder folder(kGuardLevels);
  static auto* dic = new lzw::CodeTable;
  static const bool quiet = (fuzz::silenceStandardOutput(), true);
  (void)quiet;

  folder.empty();
  dic->reset();
  lzw::ByteReader input(std::span<const std::uint8_t>(data, size));
  const int status = lzw::unpackArchive(*dic, input);
  fuzz::require(status == 0 || status == 1, "the walk ends with status 0 or 1");
  folder.requireNothingOutside();
  return 0;
}
