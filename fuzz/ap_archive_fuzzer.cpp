// Tolvane's walk through the offset table of an arbitrary AP archive, in a
// throw-away folder. A failure that ends a real run with the failure report
// is thrown here instead, so one process can take many archives.
//
// Beyond surviving any input, the member files must be exactly what the
// table says: every member before the walk stops is a byte-for-byte copy of
// its stretch of the archive; the member at which it stops is left empty, or
// not created at all when its end entry lies past the archive's end; nothing
// after it exists. uakm reads the same members, one for each file.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "fuzz_target.h"
#include "platform/failure_report.h"
#include "scratch_folder.h"
#include "tolvane/archive_split.h"
#include "tolvane/member_name.h"
#include "uakm/core/file_image.h"

namespace {

using fuzz::require;
using Bytes = std::vector<std::uint8_t>;

const std::string kArchiveName = "DATA.AP";

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  require(static_cast<bool>(out), "the archive can be written");
}

std::optional<Bytes> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Offset-table entry `index`, or nothing when the archive ends inside it.
std::optional<std::int32_t> tableEntry(std::span<const std::uint8_t> archive, std::size_t index) {
  const std::size_t at = 2 + 4 * index;
  if (at + 4 > archive.size()) return std::nullopt;
  const std::uint32_t value = archive[at] | archive[at + 1] << 8 | archive[at + 2] << 16 |
                              static_cast<std::uint32_t>(archive[at + 3]) << 24;
  return static_cast<std::int32_t>(value);
}

// Checks member `number` and tells whether the walk went on past it.
bool requireMemberFile(std::span<const std::uint8_t> archive, std::int32_t number) {
  const std::optional<Bytes> file = readFile(tolvane::MemberFileName(kArchiveName, number));
  const auto start = tableEntry(archive, number - 1);
  const auto end = tableEntry(archive, number);
  if (!start || !end) {
    require(!file, "no member file when the table ends before its entries");
    return false;
  }
  require(file.has_value(), "a member file for every member whose entries were read");
  const std::int64_t size = static_cast<std::int32_t>(static_cast<std::uint32_t>(*end) -
                                                      static_cast<std::uint32_t>(*start));
  const bool copied = *start >= 0 && size >= 0 &&
                      (size == 0 || *start + size <= static_cast<std::int64_t>(archive.size()));
  if (!copied) {
    require(file->empty(), "a member that cannot be read leaves its file empty");
    return false;
  }
  const auto stretch = archive.subspan(static_cast<std::size_t>(size == 0 ? 0 : *start),
                                       static_cast<std::size_t>(size));
  require(std::ranges::equal(*file, stretch), "a member file is its stretch of the archive");
  return true;
}

// Returns whether the whole walk should have succeeded.
bool requireMemberFiles(std::span<const std::uint8_t> archive) {
  if (archive.size() < 2) return false;
  const std::int32_t count = archive[0] | archive[1] << 8;
  for (std::int32_t number = 1; number < count; ++number) {
    if (!requireMemberFile(archive, number)) {
      require(!readFile(tolvane::MemberFileName(kArchiveName, number + 1)),
              "nothing is written after the member where the walk stopped");
      return false;
    }
  }
  return true;
}

void requireMembersAsUakmReadsThem(std::span<const std::uint8_t> archive) {
  const uakm::FileImage image = uakm::readImage(archive, uakm::Format::ap);
  for (std::size_t i = 0; i < image.members.size(); ++i) {
    const auto number = static_cast<std::int32_t>(i + 1);
    require(readFile(tolvane::MemberFileName(kArchiveName, number)) == image.members[i].content,
            "each member file holds what uakm reads for it");
  }
  const auto next = static_cast<std::int32_t>(image.members.size() + 1);
  require(!readFile(tolvane::MemberFileName(kArchiveName, next)), "uakm reads every member file");
}

}  // namespace

// No archive the fuzzer makes holds a member of 64 MiB, so a block that large
// can never be filled: refusing it ("Out of memory") ends the member as the
// failed read would, without the great cost of such blocks under
// AddressSanitizer.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchFolder folder(1);
  static const bool setUp =
      (fuzz::silenceStandardOutput(), platform::throwFailuresInsteadOfExiting(), true);
  (void)setUp;

  folder.empty();
  const std::span<const std::uint8_t> archive(data, size);
  writeFile(kArchiveName, archive);
  bool failed = false;
  try {
    tolvane::SplitArchive(kArchiveName);
  } catch (const platform::ThrownFailure& failure) {
    require(failure.lines.size() == 3, "a failure report has its three lines");
    failed = true;
  }
  require(requireMemberFiles(archive) != failed, "the walk fails exactly where a member cannot be read");
  requireMembersAsUakmReadsThem(archive);
  require(readFile(kArchiveName) == Bytes(archive.begin(), archive.end()), "the archive is never changed");
  folder.requireNothingOutside();
  return 0;
}
