// AP archives: the count and table, then the members back to back, with the
// bytes that surrounded them kept in their places.
#include <climits>

#include "formats/ap_table.h"
#include "uakm/core/image_packers.h"

namespace uakm {

namespace {

// Bytes placed at given offsets, where a byte placed twice must agree.
class Canvas {
 public:
  // The file grows as needed, and bytes never placed stay zero. Placing the same offset twice
  // succeeds only when the bytes agree, which is how a first member covering the count or table is
  // checked against them.
  bool place(std::size_t offset, const Bytes& bytes) {
    if (bytes.empty()) return true;
    if (file_.size() < offset + bytes.size()) {
      file_.resize(offset + bytes.size());
      placed_.resize(file_.size());
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (placed_[offset + i] && file_[offset + i] != bytes[i]) return false;
      file_[offset + i] = bytes[i];
      placed_[offset + i] = true;
    }
    return true;
  }
  Bytes take() { return std::move(file_); }

 private:
  Bytes file_;
  std::vector<bool> placed_;
};

Bytes countAndTable(const std::vector<std::int64_t>& offsets) {
  // The count written is offsets.size(), the members plus one, because the table also holds the
  // offset where the last member ends. That is why at most 65534 members fit the 16-bit count.
  Bytes head(formats::apTableEnd(offsets.size()));
  formats::putLittleEndian16(head.data(), static_cast<std::uint16_t>(offsets.size()));
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    formats::putLittleEndian32(&head[formats::apOffsetPosition(i)], static_cast<std::uint32_t>(offsets[i]));
  }
  return head;
}

class ApArchivePacker {
 public:
  explicit ApArchivePacker(const FileImage& image) : image_(image) {}

  PackOutcome run() {
    const auto& members = image_.members;
    if (members.size() > formats::kApMostMembers) {
      return refused("an AP archive holds at most " + std::to_string(formats::kApMostMembers) + " members, not " +
                     std::to_string(members.size()));
    }
    if (members.empty()) return withoutMembers();
    const std::size_t tableEnd = formats::apTableEnd(members.size() + 1);
    PackOutcome outcome;
    // A recorded first offset is tried first, so that an unchanged archive whose first member
    // covers the table comes back byte for byte. If the bytes disagree, the fresh layout below is
    // used and a note says so.
    if (const auto first = image_.layout.firstOffset) {
      if (layOut(*first, {}, outcome.file)) return outcome;
      outcome.notes.push_back("laid out afresh: member 1 covered the table");
    }
    // The fresh layout starts the first member after the table and the recorded gap. For example,
    // with 2 members it starts at apTableEnd(3) plus the gap's length. Nothing overlaps here, so
    // only an offset beyond INT32_MAX makes this fail.
    if (!layOut(static_cast<std::int64_t>(tableEnd + image_.layout.gap.size()), image_.layout.gap, outcome.file)) {
      return refused("an AP archive cannot go beyond offset " + std::to_string(INT32_MAX));
    }
    return outcome;
  }

 private:
  // Members from `first` on; false when the bytes placed disagree or an
  // offset does not fit its 32 bits.
  bool layOut(std::int64_t first, const Bytes& gap, Bytes& file) const {
    std::vector<std::int64_t> offsets{first};
    for (const Member& member : image_.members) {
      offsets.push_back(offsets.back() + static_cast<std::int64_t>(member.content.size()));
    }
    // The end offset is the largest, so checking it covers every offset in the table.
    if (offsets.back() > INT32_MAX) return false;
    Canvas canvas;
    bool agree = canvas.place(0, countAndTable(offsets)) &&
                 canvas.place(formats::apTableEnd(offsets.size()), gap);
    for (std::size_t i = 0; i < image_.members.size(); ++i) {
      agree = agree && canvas.place(static_cast<std::size_t>(offsets[i]), image_.members[i].content);
    }
    agree = agree && canvas.place(static_cast<std::size_t>(offsets.back()), image_.layout.trailing);
    if (agree) file = canvas.take();
    return agree;
  }

  // Tolvane reads nothing after a count of 0 or 1.
  PackOutcome withoutMembers() const {
    PackOutcome outcome;
    if (const auto count = image_.layout.count) {
      // A recorded count is written as its two little-endian bytes alone, with no table after it.
      outcome.file = {static_cast<std::uint8_t>(*count), static_cast<std::uint8_t>(*count >> 8)};
    } else {
      // Without a recorded count, this writes a count of 1 and a single offset pointing just past
      // the table.
      outcome.file = countAndTable({static_cast<std::int64_t>(formats::apTableEnd(1))});
    }
    outcome.file.insert(outcome.file.end(), image_.layout.trailing.begin(), image_.layout.trailing.end());
    return outcome;
  }

  const FileImage& image_;
};

}  // namespace

PackOutcome packApArchive(const FileImage& image) { return ApArchivePacker(image).run(); }

}  // namespace uakm
