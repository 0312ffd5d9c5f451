#include "compressed_member.h"

#include <algorithm>

#include "codec/memory_codec.h"
#include "thread_tables.h"

namespace uakm {

namespace {

void addFault(const std::optional<StreamFault>& fault, std::uint64_t offset, std::size_t index,
              std::vector<Problem>& problems) {
  if (fault) problems.push_back({index, offset + fault->offset, fault->what});
}

}  // namespace

StreamScan decodeMember(lzw::CodeTable& table, std::span<const std::uint8_t> rest,
                        std::uint64_t offset, std::size_t index, Member& member,
                        std::vector<Problem>& problems) {
  const StreamScan scan = scanStream(rest, table.nextCode());
  member.content.clear();
  lzw::ByteReader reader(rest);
  lzw::ByteWriter writer(lzw::appendToVector, &member.content);
  const lzw::DecodeResult decoded = lzw::decodeStream(table, reader, writer);
  writer.flush();
  member.damaged = decoded.damaged;
  addFault(scan.badCode, offset, index, problems);
  addFault(scan.cutShort, offset, index, problems);
  if (decoded.damaged && !scan.damaged()) problems.push_back({index, offset, "damaged code stream"});
  return scan;
}

void keepStream(Member& member, std::span<const std::uint8_t> extent) {
  member.storedLength = extent.size();
  const Bytes fresh = encodeContent(member.content);
  if (fresh.size() <= extent.size() && std::equal(fresh.begin(), fresh.end(), extent.begin())) {
    member.layout.stream.reset();
    member.layout.afterStream.assign(extent.begin() + static_cast<std::ptrdiff_t>(fresh.size()), extent.end());
  } else {
    member.layout.stream = Bytes(extent.begin(), extent.end());
    member.layout.afterStream.clear();
  }
}

}  // namespace uakm
