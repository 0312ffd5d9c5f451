// The entry-archive walk of `lzw d` on arbitrary archives, writing its
// members into a throw-away folder. The walk must end on every input, no
// member may land outside the working folder, whatever its stored name, and
// every file it writes must hold what uakm reads for that member.
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "fuzz_target.h"
#include "lzw/archive.h"
#include "lzw/entry_header.h"
#include "lzw/member_name.h"
#include "scratch_folder.h"
#include "uakm/core/file_image.h"

namespace {

// A name has at most 44 characters (the header's 45 from offset 3, one of them
// its terminator), so ".." parts can climb at most 44 / 3 levels: a guard
// folder on each of them catches any file that climbs.
constexpr int kGuardLevels = (lzw::kEntryHeaderSize - 4) / 3 + 1;

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The working folder holds no folders, so the walk cannot create a file
// whose name has a folder part, nor one without a name of its own; it ends
// there.
bool canBeCreated(const std::string& name) {
  return !name.empty() && name != "." && name.find('/') == std::string::npos;
}

// The last member of each name that the walk wrote before it ended.
void requireFilesAsUakmReadsThem(std::span<const std::uint8_t> archive) {
  const uakm::FileImage image = uakm::readImage(archive, uakm::Format::entryArchive);
  std::map<std::string, const Bytes*> written;
  for (const uakm::Member& member : image.members) {
    if (!lzw::staysInWorkingFolder(member.name)) continue;
    if (!canBeCreated(member.name)) break;
    written[member.name] = &member.content;
  }
  for (const auto& [name, content] : written) {
    fuzz::require(readFile(name) == *content, "each member file holds what uakm reads for it");
  }
}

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
  requireFilesAsUakmReadsThem(std::span<const std::uint8_t>(data, size));
  folder.requireNothingOutside();
  return 0;
}
