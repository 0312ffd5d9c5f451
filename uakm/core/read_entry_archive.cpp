// The walk of `lzw d` through an entry archive, in memory.
#include <algorithm>

#include "formats/entry_header.h"
#include "uakm/core/compressed_member.h"
#include "uakm/core/image_readers.h"
#include "uakm/core/thread_tables.h"

namespace uakm {

namespace {

using formats::kEntryHeaderSize;

// Walks an entry archive header by header into a FileImage. Each step asks findHeader for the next
// header, starting where the previous member ended. A stored member is copied for its declared
// size. A compressed one is decoded, then held in pending_ until the next search shows where its
// bytes stop, so any bytes after the stream's END join that member. The walk ends at the archive's
// end, or at the first header that fails, keeping the rest as trailing bytes. A missing 0x1A mark
// is recorded but does not stop the walk.
struct HeaderSearch {
  std::optional<formats::EntryHeader> header;
  std::size_t at = 0;       // where the header was found, or the walk stopped
  bool endOfArchive = false;
};

HeaderSearch findHeader(std::span<const std::uint8_t> file, std::size_t at, bool mayStartOneByteLater) {
  // The clamp keeps file.size() − position from underflowing when a search starts past the end;
  // each read hands over at most what remains and returns how many bytes it gave.
  std::size_t position = std::min(at, file.size());
  auto read = [&](std::uint8_t* into, std::size_t count) {
    const std::size_t there = std::min(count, file.size() - position);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(position), there, into);
    position += there;
    return there;
  };
  formats::EntryHeaderSearch found = formats::readNextEntryHeader(read, mayStartOneByteLater);
  if (found.endOfArchive) return {std::nullopt, file.size(), true};
  // A header found one byte later is reported at at + 1, so the member's data offset and any
  // pending stream's end move to that byte.
  return {std::move(found.header), at + (found.oneByteLater ? 1 : 0), false};
}

class EntryArchiveWalk {
 public:
  explicit EntryArchiveWalk(std::span<const std::uint8_t> file)
      : file_(file), table_(resetDecodingTable()) {
    image_.format = Format::entryArchive;
  }

  FileImage run() {
    if (file_.empty() || file_[0] != formats::kArchiveMark) {
      image_.problems.push_back({std::nullopt, 0, "no entry archive mark 0x1A at the start"});
    }
    std::size_t next = 0;
    bool mayStartLater = false;
    for (;;) {
      const HeaderSearch found = findHeader(file_, next, mayStartLater);
      // This happens before the end-of-archive check, so the last compressed member also gets its
      // bytes, running up to the file's end.
      finishPendingStream(found.at);
      if (found.endOfArchive) break;
      if (!found.header) {
        // Fewer than 48 bytes left, as with the test's 20-byte remnant, counts as cut short;
        // otherwise the bytes were there but failed the header check.
        const bool cut = file_.size() - found.at < kEntryHeaderSize;
        image_.problems.push_back(
            {std::nullopt, found.at, cut ? "entry header cut short" : "entry header fails the test"});
        image_.layout.trailing.assign(file_.begin() + static_cast<std::ptrdiff_t>(found.at), file_.end());
        break;
      }
      next = readMember(*found.header, found.at, mayStartLater);
    }
    return std::move(image_);
  }

 private:
  // Returns where the next header is tried.
  std::size_t readMember(const formats::EntryHeader& header, std::size_t at, bool& mayStartLater) {
    const std::size_t index = image_.members.size();
    Member& member = image_.members.emplace_back();
    member.name = header.name;
    member.compressed = header.compressed;
    member.dataOffset = at + kEntryHeaderSize;
    const auto headerBytes = file_.subspan(at, kEntryHeaderSize);
    member.layout.header.assign(headerBytes.begin(), headerBytes.end());
    const auto rest = file_.subspan(member.dataOffset);
    if (!header.compressed) {
      mayStartLater = false;
      return member.dataOffset + copyStored(header.size, rest, index, member);
    }
    const StreamScan scan = decodeMember(table_, rest, member.dataOffset, index, member, image_.problems);
    pending_ = PendingStream{index, scan};
    mayStartLater = scan.endTookFreshByte;
    // When END took a fresh byte, the next search starts on the stream's last byte, and the header
    // may then be found there or one byte later.
    return member.dataOffset + scan.length - (scan.endTookFreshByte ? 1 : 0);
  }

  std::size_t copyStored(std::int32_t size, std::span<const std::uint8_t> rest, std::size_t index,
                         Member& member) {
    // A negative declared size is read as zero. A size reaching past the file copies what is
    // there, for example 4 of 10 bytes, and marks the member damaged.
    const std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : 0;
    const std::size_t there = std::min(wanted, rest.size());
    member.content.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(there));
    member.storedLength = there;
    if (there < wanted) {
      member.damaged = true;
      image_.problems.push_back({index, member.dataOffset,
                                 "stored member runs past the end (" + std::to_string(there) + " of " +
                                     std::to_string(wanted) + " bytes there)"});
    }
    return there;
  }

  // A compressed member's bytes reach up to where the walk goes on.
  void finishPendingStream(std::size_t end) {
    if (!pending_) return;
    Member& member = image_.members[pending_->index];
    keepStream(member, file_.subspan(member.dataOffset, end - member.dataOffset), pending_->scan);
    pending_.reset();
  }

  std::span<const std::uint8_t> file_;
  // Obtained once when the walk is built, then used for every compressed member of this archive.
  lzw::CodeTable& table_;
  FileImage image_;
  // The compressed member read last, until the walk knows where its bytes end.
  struct PendingStream {
    std::size_t index;
    StreamScan scan;
  };
  std::optional<PendingStream> pending_;
};

}  // namespace

FileImage readEntryArchive(std::span<const std::uint8_t> file) { return EntryArchiveWalk(file).run(); }

}  // namespace uakm
