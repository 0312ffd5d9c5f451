// The walk of Tolvane through an AP archive, in memory: it stops where
// Tolvane's run would end with a failure, after creating that member's file.
#include <algorithm>

#include "formats/ap_table.h"
#include "uakm/core/image_readers.h"

namespace uakm {

namespace {

using formats::apOffsetPosition;

// Rebuilds an AP archive in memory as a FileImage by walking its offset table the way the
// extracting tool does. run() reads the count, then for each member number n from 1 to count−1
// takes table entries n−1 and n as that member's start and end. The walk stops at the first entry
// lying past the file's end, or at the first member it cannot read; such a member is still
// created, empty and marked damaged. Only a walk with no problem records the bytes between the
// table and the first member and those after the last offset.
class ApArchiveWalk {
 public:
  explicit ApArchiveWalk(std::span<const std::uint8_t> file) : file_(file) { image_.format = Format::ap; }

  FileImage run() {
    if (file_.size() < formats::kApCountSize) {
      image_.problems.push_back({std::nullopt, 0, "AP archive shorter than its count"});
      image_.layout.trailing.assign(file_.begin(), file_.end());
      return std::move(image_);
    }
    // A count below 2 leaves no pair of offsets, so there are no members and every byte after the
    // count is kept as trailing.
    const std::size_t count = static_cast<std::size_t>(formats::apCount(file_.data()));
    if (count < 2) {
      image_.layout.count = static_cast<std::uint16_t>(count);
      image_.layout.trailing.assign(file_.begin() + formats::kApCountSize, file_.end());
      return std::move(image_);
    }
    for (std::size_t number = 1; number < count; ++number) {
      if (!readMember(number)) return std::move(image_);
    }
    keepSurroundings(count);
    return std::move(image_);
  }

 private:
  std::int64_t size() const { return static_cast<std::int64_t>(file_.size()); }

  std::optional<std::int64_t> entry(std::size_t index) {
    const std::size_t at = apOffsetPosition(index);
    // In the tests entry 1 begins at byte 6, so an 8-byte file with a count of 3 fails here,
    // reporting offset 6.
    if (file_.size() < at + formats::kApOffsetSize) {
      image_.problems.push_back({std::nullopt, at, "AP table runs past the end"});
      return std::nullopt;
    }
    return formats::apOffset(file_.data() + at);
  }

  void problem(std::size_t index, std::size_t entryIndex, const char* what) {
    image_.problems.push_back({index, apOffsetPosition(entryIndex), what});
  }

  // False when the walk ends here.
  bool readMember(std::size_t number) {
    const auto start = entry(number - 1);
    // end is read only when start was, so at most one table problem is recorded, and a missing
    // entry creates no member.
    const auto end = start ? entry(number) : std::nullopt;
    if (!end) return false;
    const std::size_t index = image_.members.size();
    Member& member = image_.members.emplace_back();
    member.name = std::to_string(number);
    member.dataOffset = static_cast<std::uint64_t>(std::max<std::int64_t>(*start, 0));
    const bool startInside = *start >= 0 && *start <= size();
    if (!startInside) problem(index, number - 1, "AP offset past the end");
    if (*end < *start) {
      problem(index, number, "AP offset below the one before");
    } else if (*end > size()) {
      problem(index, number, "AP offset past the end");
    }
    // Tolvane cannot seek before the start nor read past the end; an empty
    // member anywhere in between reads nothing and goes on.
    const bool readable = *start >= 0 && *end >= *start && (*end == *start || *end <= size());
    if (!readable) {
      member.damaged = true;
      return false;
    }
    if (*end > *start) {
      member.content.assign(file_.begin() + *start, file_.begin() + *end);
      member.storedLength = member.content.size();
    }
    return true;
  }

  void keepSurroundings(std::size_t count) {
    // This runs only after a clean walk, so every table entry is known to lie in the file and the
    // dereference below has a value. A first member starting below the table's end covers the
    // count and table, so it is kept as firstOffset rather than as a gap.
    if (!image_.problems.empty() || image_.members.empty()) return;
    const std::int64_t tableEnd = static_cast<std::int64_t>(formats::apTableEnd(count));
    const std::int64_t first = static_cast<std::int64_t>(image_.members.front().dataOffset);
    const std::int64_t last = *entry(count - 1);
    if (first < tableEnd) {
      image_.layout.firstOffset = first;
    } else {
      image_.layout.gap.assign(file_.begin() + tableEnd, file_.begin() + first);
    }
    image_.layout.trailing.assign(file_.begin() + last, file_.end());
  }

  std::span<const std::uint8_t> file_;
  FileImage image_;
};

}  // namespace

FileImage readApArchive(std::span<const std::uint8_t> file) { return ApArchiveWalk(file).run(); }

}  // namespace uakm
