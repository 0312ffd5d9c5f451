// Entry archives: each member's header as recorded where it can stay so,
// with true sizes where the member changed, or one of our own.
#include <algorithm>
#include <climits>

#include "formats/entry_header.h"
#include "uakm/core/image_packers.h"
#include "uakm/core/thread_tables.h"

namespace uakm {

namespace {

using formats::EntryHeaderBytes;

// A member ready to write: its header, the bytes that follow it, and whether those bytes are a
// code stream that may need a padding byte after it.
struct PackedMember {
  EntryHeaderBytes header;
  Bytes data;
  bool compressed = false;
};

// The recorded header is copied only when it has exactly the header's size, so an empty one gives
// no header. A header that does not parse also gives none, and the caller then builds a fresh one.
std::optional<formats::EntryHeader> recordedHeader(const Member& member, EntryHeaderBytes& bytes) {
  if (member.layout.header.size() != bytes.size()) return std::nullopt;
  std::copy(member.layout.header.begin(), member.layout.header.end(), bytes.begin());
  return formats::parseEntryHeader(bytes);
}

std::string nameRefusal(const Member& member) {
  if (member.name.find('\0') != std::string::npos) return "entry name holds a zero byte";
  return "entry name \"" + member.name + "\" does not fit its header (" +
         (member.compressed ? "at most 16 characters for a compressed member)"
                            : "at most 17 characters for a stored member)");
}

bool fitsSigned32(std::size_t size) { return size <= static_cast<std::size_t>(INT32_MAX); }

class EntryArchivePacker {
 public:
  explicit EntryArchivePacker(const FileImage& image) : image_(image) {}

  PackOutcome run() {
    if (image_.members.empty()) return refused("an entry archive needs at least one member");
    std::vector<PackedMember> packed;
    for (const Member& member : image_.members) {
      auto next = packMember(member);
      if (!next) return refused(std::move(refusal_));
      packed.push_back(std::move(*next));
    }
    // lzw knows an archive by this mark in its first byte.
    packed.front().header[0] = formats::kArchiveMark;
    PackOutcome outcome;
    for (std::size_t i = 0; i < packed.size(); ++i) {
      const PackedMember& member = packed[i];
      outcome.file.insert(outcome.file.end(), member.header.begin(), member.header.end());
      outcome.file.insert(outcome.file.end(), member.data.begin(), member.data.end());
      // Padding goes only between members, after a compressed one; the last stream is followed
      // only by any trailing bytes.
      if (i + 1 < packed.size() && member.compressed && needsPadding(member.data, packed[i + 1].header)) {
        outcome.file.push_back(0);
      }
    }
    const bool untouched = std::all_of(image_.members.begin(), image_.members.end(),
                                       [](const Member& member) { return member.unchanged; });
    // Any changed member drops the trailing bytes.
    if (untouched) {
      outcome.file.insert(outcome.file.end(), image_.layout.trailing.begin(), image_.layout.trailing.end());
    }
    return outcome;
  }

 private:
  std::optional<PackedMember> packMember(const Member& member) {
    PackedMember packed;
    packed.compressed = member.compressed;
    const auto recorded = recordedHeader(member, packed.header);
    // Recorded data is reused only when the member is unchanged and its recorded header agrees on
    // compression. Otherwise a compressed member's stream is encoded afresh.
    const bool keepsData = member.unchanged && recorded && recorded->compressed == member.compressed;
    if (member.compressed) {
      packed.data = memberStream(member, keepsData);
    } else {
      packed.data = member.content;
    }
    // A kept header is written as recorded, without checking the name or sizes, so an unchanged
    // member with an over-long name still packs.
    const bool keepsHeader = keepsData && recorded->name == member.name;
    if (keepsHeader) return packed;
    if (!formats::entryNameFits(member.name, member.compressed)) {
      refusal_ = nameRefusal(member);
      return std::nullopt;
    }
    if (!fitsSigned32(member.content.size()) || !fitsSigned32(packed.data.size())) {
      refusal_ = "entry \"" + member.name + "\" is too large for the 32-bit sizes of its header";
      return std::nullopt;
    }
    // Both sizes were checked above to fit in signed 32 bits, so these casts cannot overflow.
    const auto size = static_cast<std::int32_t>(member.content.size());
    const auto compressedSize = member.compressed ? static_cast<std::int32_t>(packed.data.size()) : 0;
    if (!recorded) {
      packed.header = formats::makeEntryHeader(member.name, member.compressed, size, compressedSize);
      return packed;
    }
    // An edited recorded header keeps all its other bytes. Only the name, the compressed flag when
    // it differs, and the sizes are rewritten.
    formats::putEntryName(packed.header, member.name);
    if (recorded->compressed != member.compressed) {
      packed.header[formats::kEntryCompressedOffset] = member.compressed ? 1 : 0;
    }
    formats::putEntrySizes(packed.header, size,
                           member.compressed ? compressedSize : recorded->compressedSize);
    return packed;
  }

  // Whether the walk would lose its step after this stream: a decoder that
  // reads END one bit wider than written takes that bit from the next
  // header's first byte, which must then be clear. A zero byte between
  // them restores the step; a damaged stream is left as it is.
  static bool needsPadding(const Bytes& stream, const EntryHeaderBytes& header) {
    // The stream is decoded as if the next header's first byte followed it. No padding is needed
    // when the walk ends exactly at the stream's end, or one byte later only because END took that
    // fresh byte. Otherwise a zero byte is added, unless the stream alone already reads as
    // damaged.
    Bytes withMark = stream;
    withMark.push_back(header[0]);
    const lzw::DecodeResult walk = walkStream(withMark);
    if (walk.length == stream.size()) return false;
    if (walk.endTookFreshByte && walk.length == stream.size() + 1) return false;
    return !walkStream(stream).damaged;
  }

  const FileImage& image_;
  std::string refusal_;
};

}  // namespace

PackOutcome packEntryArchive(const FileImage& image) { return EntryArchivePacker(image).run(); }

}  // namespace uakm
