/*
 * Builds test inputs byte by byte. Text and concatenation helpers are combined with streams from
 * the real encoder. Entry-archive members carry a 48-byte header, AP files a 16-bit count and a
 * table of 32-bit offsets, and DBE files "DB" and 14 bytes before a stream. cornerContents and
 * boundaryContent feed the stream tests and soundFiles, which assembles these parts into whole
 * files, some with deliberately odd bytes.
 */
#include "uakm/core/test_files.h"

#include <algorithm>
#include <string>

#include "codec/boundary_end_input.h"
#include "codec/memory_codec.h"
#include "formats/little_endian.h"

namespace uakm::test_files {

Bytes text(std::string_view characters) { return Bytes(characters.begin(), characters.end()); }

Bytes concatenated(std::initializer_list<Bytes> parts) {
  Bytes whole;
  for (const Bytes& part : parts) whole.insert(whole.end(), part.begin(), part.end());
  return whole;
}

Bytes encoded(const Bytes& content) { return lzw::encodeBytes(content); }

// The name goes in last, so a long one runs over the fields after it.
Bytes entryMember(std::string_view name, bool compressed, const Bytes& data, std::int32_t size,
                  std::uint8_t mark) {
  // Header layout: mark at 0, 'E' 'A' at 1 and 2, name from 3, compressed flag at 20, size at 21,
  // data length at 25, '0' at 29. A 29-byte name covers bytes 3 to 31, overwriting the flag, both
  // sizes and the '0'.
  Bytes header(48, 0);
  header[0] = mark;
  header[1] = 'E';
  header[2] = 'A';
  header[20] = compressed ? 1 : 0;
  formats::putLittleEndian32(&header[21], static_cast<std::uint32_t>(size));
  formats::putLittleEndian32(&header[25], static_cast<std::uint32_t>(data.size()));
  header[29] = '0';
  std::copy(name.begin(), name.end(), header.begin() + 3);
  return concatenated({header, data});
}

Bytes storedMember(std::string_view name, const Bytes& content) {
  return entryMember(name, false, content, static_cast<std::int32_t>(content.size()));
}

Bytes packedMember(std::string_view name, const Bytes& content) {
  return entryMember(name, true, encoded(content), static_cast<std::int32_t>(content.size()));
}

Bytes apFile(const std::vector<std::int32_t>& offsets, const Bytes& data) {
  // The count is truncated to 16 bits; the table takes 4 bytes per offset after it.
  Bytes file(2 + 4 * offsets.size());
  formats::putLittleEndian16(file.data(), static_cast<std::uint16_t>(offsets.size()));
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    formats::putLittleEndian32(&file[2 + 4 * i], static_cast<std::uint32_t>(offsets[i]));
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

Bytes apArchive(const std::vector<Bytes>& members, const Bytes& gap, const Bytes& trailing) {
  std::vector<std::int32_t> offsets;
  // The first offset points past the count, the n+1 offsets and the gap. Each further offset is
  // where a member ends. For members "one", empty, "three" with no gap, the offsets are 18, 21,
  // 21, 26, and trailing bytes follow the last.
  auto offset = static_cast<std::int32_t>(2 + 4 * (members.size() + 1) + gap.size());
  Bytes data = gap;
  offsets.push_back(offset);
  for (const Bytes& member : members) {
    offset += static_cast<std::int32_t>(member.size());
    offsets.push_back(offset);
    data.insert(data.end(), member.begin(), member.end());
  }
  data.insert(data.end(), trailing.begin(), trailing.end());
  return apFile(offsets, data);
}

Bytes dbeFile(const Bytes& content) {
  // Fourteen bytes, valued 1 to 14, sit between "DB" and the stream.
  return concatenated({text("DB"), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, encoded(content)});
}

std::vector<Bytes> cornerContents() {
  Bytes ascending;
  // Values 0 to 254, 255 bytes in all.
  for (int byte = 0; byte < 255; ++byte) ascending.push_back(static_cast<std::uint8_t>(byte));
  Bytes lines;
  for (int line = 0; line < 120; ++line) {
    const std::string words = "line " + std::to_string(line * 7919 % 1000) + ": the code table\n";
    lines.insert(lines.end(), words.begin(), words.end());
  }
  // soundFiles uses these by index: 0 empty, 1 "A", 2 "ABABABA", 3 ascending, 4 the run of 'x', 5
  // the lines.
  return {Bytes{}, text("A"), text("ABABABA"), ascending, Bytes(3000, 'x'), lines};
}

Bytes boundaryContent() {
  // Computed once on first use; each call returns a copy.
  static const Bytes content = lzw::boundaryEndInput();
  return content;
}

std::vector<Bytes> soundFiles() {
  const std::vector<Bytes> corners = cornerContents();
  const Bytes boundary = boundaryContent();
  const Bytes boundaryStream = encoded(boundary);
  // CLEAR twice, then "A": not what the encoder writes for "A".
  const Bytes twoClears{0x00, 0x01, 0x06, 0x09, 0x08};
  Bytes longName = entryMember("ABCDEFGHIJKLMNOPQRSTUVWXYZ0ab", false, {}, 0);
  // Only the 48-byte header, whose fields the name overran, is kept. The stream of "long" follows
  // it.
  longName = concatenated({Bytes(longName.begin(), longName.begin() + 48), encoded(text("long"))});
  // Bytes no reader looks at: after the name's terminator and in the tail;
  // and a compressedSize that does not match the stream.
  Bytes oddHeader = packedMember("odd.bin", corners[3]);
  // Byte 12 lies in the name field after "odd.bin" and its zero terminator, and byte 40 in the
  // header's tail. Flipping bit 4 of byte 25 changes the recorded data length.
  oddHeader[12] = 0x99;
  oddHeader[40] = 0x42;
  oddHeader[25] ^= 0x10;
  std::vector<Bytes> files = {
      concatenated({oddHeader, storedMember("b", text("b"))}),
      concatenated({storedMember("a.txt", text("stored bytes")), packedMember("lines", corners[5]),
                    packedMember("up", corners[3]), storedMember("empty", {})}),
      concatenated({packedMember("same", corners[2]), packedMember("same", corners[4])}),
      concatenated({packedMember("edge", boundary), storedMember("after", text("next member"))}),
      concatenated({packedMember("edge", boundary), Bytes{0x00}, packedMember("after", corners[1])}),
      concatenated({packedMember("edge", boundary), Bytes{0xFE}}),
      packedMember("last", boundary),
      concatenated({entryMember("minus", false, {}, -1), storedMember("seventeen_chars.x", text("x"))}),
      concatenated({entryMember("odd", true, twoClears, 1), entryMember("sizes", true, encoded(corners[2]), 99, 0x00)}),
      concatenated({storedMember("first", text("1")), longName}),
      dbeFile(corners[5]),
      concatenated({text("DB"), Bytes(14, 0xEE), twoClears}),
      concatenated({text("DB"), Bytes(14, 0), encoded(corners[0]), text("after END")}),
      apArchive({text("one"), {}, text("three")}),
      apArchive({text("one"), text("two")}, text("gap"), text("trailing")),
      apArchive({{}, {}}),
  };
  // Then bare streams: each corner content, the boundary stream, and "ABABABA" with text after its
  // END.
  for (const Bytes& content : corners) files.push_back(encoded(content));
  files.push_back(boundaryStream);
  files.push_back(concatenated({encoded(corners[2]), text("tail")}));
  return files;
}

std::vector<Bytes> apArchivesCoveringTheTable() {
  // The last has a count of 0 and one byte after it.
  return {apFile({0, 14, 16}, text("ab")), apFile({6, 12, 14, 18}, text("abcd")), apFile({1, 1, 12}, text("xy")),
          apFile({6}, {}), apFile({0}, text("zz")), Bytes{0, 0, 0x55}};
}

}  // namespace uakm::test_files
