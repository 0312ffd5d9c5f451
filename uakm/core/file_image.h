// One game file as uakm sees it: its members in file order with their
// unpacked bytes, the problems found on the way, and the layout: everything
// besides the members' contents that rebuilding the file byte for byte needs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uakm/core/format.h"
#include "uakm/core/layout.h"
// Whoever reads a file into an image first tells its format.
#include "uakm/core/recognise.h"

namespace uakm {

struct Problem {
  std::optional<std::size_t> member;  // index into FileImage::members; none: the file itself
  std::uint64_t offset = 0;           // where in the file it was found
  std::string what;                   // one line, e.g. "stream ends before END"
};

struct Member {
  // Entry archives: the stored name, bytes as stored. AP archives: the
  // member's number, 1 up. DBE files and code streams: empty.
  std::string name;
  std::uint64_t dataOffset = 0;    // first byte of its data in the file (after an entry header)
  std::uint64_t storedLength = 0;  // bytes its data takes in the file
  bool compressed = false;
  bool damaged = false;
  Bytes content;                   // unpacked; as far as it goes when damaged
  // Whether `content` is what the file held when it was read. Packing keeps
  // recorded bytes (an original code stream, say) only for unchanged members.
  bool unchanged = true;
  MemberLayout layout;
};

struct FileImage {
  Format format = Format::stream;
  std::vector<Member> members;
  std::vector<Problem> problems;
  FileLayout layout;

  bool sound() const { return problems.empty(); }
};

// Reads `file` as `format`, whatever its content says; damage is recorded in
// problems and members, never thrown.
FileImage readImage(std::span<const std::uint8_t> file, Format format);

}  // namespace uakm
