// What an exact rebuild needs besides the members' contents. The fields are
// the core's own business; outside it they travel as JSON (layout_json.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace uakm {

using Bytes = std::vector<std::uint8_t>;

struct MemberLayout {
  // Entry archives: the member's 48-byte header as found; empty for a member
  // that gets a header of our own.
  Bytes header;
  // Compressed members: the code stream as found, up to where the next part
  // of the file begins, kept only when encoding the content afresh does not
  // give these bytes.
  std::optional<Bytes> stream;
  // Compressed members whose fresh encoding does give the stream: the bytes
  // that followed it up to the next part (a padding byte, data after END).
  Bytes afterStream;
};

struct FileLayout {
  // DBE files: the 16-byte header (fewer bytes when the file was shorter).
  Bytes header;
  // AP archives: the bytes between the table and the first member.
  Bytes gap;
  // AP archives: the bytes after the last member. Entry archives: the bytes
  // from a header that fails the test on, where the walk stopped.
  Bytes trailing;
  // AP archives: where the first member began when that lay inside the
  // count or the table, so that the member covers part of them.
  std::optional<std::int64_t> firstOffset;
  // AP archives without members: the count as found (0 or 1).
  std::optional<std::uint16_t> count;
};

}  // namespace uakm
