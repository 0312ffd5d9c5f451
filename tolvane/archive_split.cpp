#include "archive_split.h"

#include <cstdint>

#include "formats/ap_table.h"
#include "member_name.h"
#include "platform/console.h"
#include "platform/failure_report.h"
#include "platform/file.h"
#include "platform/heap_block.h"

namespace tolvane {

namespace {

using platform::check;
using platform::File;

std::int32_t ReadCount(File& zdroj) {
  std::uint8_t bytes[formats::kApCountSize];
  check(zdroj.read(bytes, sizeof bytes));
  return formats::apCount(bytes);
}

std::int32_t ReadOffset(File& zdroj) {
  std::uint8_t bytes[formats::kApOffsetSize];
  check(zdroj.read(bytes, sizeof bytes));
  return formats::apOffset(bytes);
}

// Falling entries give a negative size, which the read then refuses.
std::int32_t WrappingDifference(std::int32_t End, std::int32_t Start) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(End) -
                                   static_cast<std::uint32_t>(Start));
}

// Member `i` in one read and one write; the file is created before the
// archive is touched, so it stays empty when the read fails.
void CopyMember(File& zdroj, const std::string& MemberName, std::int32_t Foff,
                std::int32_t Fsz) {
  File cil = check(File::create(MemberName));
  check(zdroj.seek(Foff));
  auto p = platform::allocateBlock(Fsz);
  check(zdroj.read(p.get(), Fsz));
  check(cil.write(p.get(), Fsz));
  p.reset();
  check(cil.close());
}

}  // namespace

void SplitArchive(const std::string& soubor_zdroj) {
  File zdroj = check(File::openExisting(soubor_zdroj));
  const std::int32_t TF = ReadCount(zdroj);
  const std::int32_t LastMember = TF - 1;
  for (std::int32_t i = 1; i <= LastMember; ++i) {
    const std::int32_t Foff = ReadOffset(zdroj);
    const std::int32_t Fpos = check(zdroj.position());
    const std::int32_t Foff1 = ReadOffset(zdroj);
    const std::int32_t Fsz = WrappingDifference(Foff1, Foff);
    const std::string MemberName = MemberFileName(soubor_zdroj, i);
    CopyMember(zdroj, MemberName, Foff, Fsz);
    // Entry i is read again next time round, as the start of member i + 1.
    check(zdroj.seek(Fpos));
    platform::printLine(soubor_zdroj + " was successfully converted into " + MemberName);
  }
  check(zdroj.close());
}

}  // namespace tolvane
