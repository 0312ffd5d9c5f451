/*
 * Reads and keeps a member's compressed stream. decodeMember runs the decoder over the bytes from
 * the member's start, copies the decoded bytes and the damage flag into the member, and turns the
 * bad-code and cut-short faults into problems at file offsets. keepStream, given the member's
 * extent once it is known, decides what of the stored bytes packing must keep: only the tail after
 * the encoder's own stream, or else the whole extent.
 */
#include "uakm/core/compressed_member.h"

#include <algorithm>

#include "codec/memory_codec.h"
#include "uakm/core/thread_tables.h"

namespace uakm {

namespace {

void addFault(const std::optional<lzw::StreamFault>& fault, std::uint64_t offset, std::size_t index,
              std::vector<Problem>& problems) {
  // Fault offsets count from the member's start, so a fault 40 bytes into a member at 1000 is
  // reported at byte 1040.
  if (fault) problems.push_back({index, offset + fault->offset, lzw::describe(*fault)});
}

// How many bytes at the start of `extent` are the encoder's own stream of
// the member's content, or none.
std::optional<std::size_t> ownStreamLength(const Member& member, std::span<const std::uint8_t> extent,
                                           const StreamScan& scan) {
  // The decoder's verdict wins when it has one. notOwn, or an own length beyond the extent, gives
  // none.
  if (scan.own != lzw::OwnStream::cannotTell) {
    if (scan.own == lzw::OwnStream::notOwn || scan.ownLength > extent.size()) return std::nullopt;
    return static_cast<std::size_t>(scan.ownLength);
  }
  // Otherwise the content is encoded again and compared with the start of the extent.
  const Bytes fresh = encodeContent(member.content);
  if (fresh.size() <= extent.size() && std::equal(fresh.begin(), fresh.end(), extent.begin())) return fresh.size();
  return std::nullopt;
}

}  // namespace

StreamScan decodeMember(lzw::CodeTable& table, std::span<const std::uint8_t> rest,
                        std::uint64_t offset, std::size_t index, Member& member,
                        std::vector<Problem>& problems) {
  Bytes& decoded = emptyDecodingBuffer();
  lzw::ByteReader reader(rest);
  lzw::ByteWriter writer(lzw::appendToVector, &decoded);
  const StreamScan scan = lzw::decodeAndJudgeStream(table, reader, writer);
  writer.flush();
  // content receives its own copy of the decoded bytes.
  member.content.assign(decoded.begin(), decoded.end());
  member.damaged = scan.damaged;
  addFault(scan.badCode, offset, index, problems);
  addFault(scan.cutShort, offset, index, problems);
  return scan;
}

void keepStream(Member& member, std::span<const std::uint8_t> extent, const StreamScan& scan) {
  member.storedLength = extent.size();
  const auto own = ownStreamLength(member, extent, scan);
  if (own) {
    // With the encoder's own stream, no stream is stored; afterStream keeps whatever bytes follow
    // it within the extent.
    member.layout.stream.reset();
    member.layout.afterStream.assign(extent.begin() + static_cast<std::ptrdiff_t>(*own), extent.end());
  } else {
    member.layout.stream = Bytes(extent.begin(), extent.end());
    member.layout.afterStream.clear();
  }
}

}  // namespace uakm
