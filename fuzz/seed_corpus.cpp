#include "seed_corpus.h"

#include <algorithm>
#include <string>

#include "codec/boundary_end_input.h"
#include "codec/memory_codec.h"
#include "lzw/entry_header.h"

namespace fuzz {

namespace {

Bytes text(std::string_view characters) { return Bytes(characters.begin(), characters.end()); }

Bytes concatenated(std::initializer_list<Bytes> parts) {
  std::size_t size = 0;
  for (const Bytes& part : parts) size += part.size();
  Bytes whole(size);
  auto next = whole.begin();
  for (const Bytes& part : parts) next = std::copy(part.begin(), part.end(), next);
  return whole;
}

void placeLittleEndian(Bytes& bytes, std::size_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Inputs that pass through the codec's corners: the empty input, a code equal
// to nextCode (ABABABA), the width growing before END (255 ascending bytes),
// ever longer runs, and a table that fills up.
std::vector<Bytes> plainInputs() {
  Bytes ascending;
  for (int byte = 0; byte < 255; ++byte) ascending.push_back(static_cast<std::uint8_t>(byte));
  Bytes lines;
  for (int line = 0; line < 120; ++line) {
    const std::string words = "line " + std::to_string(line * 7919 % 1000) + ": the code table\n";
    lines.insert(lines.end(), words.begin(), words.end());
  }
  return {Bytes{}, text("A"), text("ABABABA"), ascending, Bytes(3000, 'x'), lines};
}

std::vector<Bytes> decodeSeeds() {
  std::vector<Bytes> seeds;
  for (const Bytes& input : plainInputs()) seeds.push_back(lzw::encodeBytes(input));
  const Bytes ababa = lzw::encodeBytes(text("ABABABA"));
  const Bytes boundary = lzw::encodeBytes(lzw::boundaryEndInput());
  seeds.push_back(concatenated({ababa, seeds[3], ababa}));
  seeds.push_back(concatenated({boundary, ababa}));
  seeds.push_back(concatenated({boundary, Bytes{0}, ababa}));
  seeds.push_back(Bytes(ababa.begin(), ababa.end() - 2));  // cut short
  Bytes badCode = ababa;
  badCode[3] ^= 0x40;
  seeds.push_back(badCode);
  return seeds;
}

// An entry archive member: the 48-byte header, then its data. The name goes
// into the header last, so a long one runs over the fields after it.
Bytes entryMember(std::string_view name, bool compressed, const Bytes& data,
                  std::int32_t size) {
  Bytes header(lzw::kEntryHeaderSize, 0);
  header[0] = 0x1A;
  header[1] = 'E';
  header[2] = 'A';
  header[20] = compressed ? 1 : 0;
  placeLittleEndian(header, 21, static_cast<std::uint32_t>(size), 4);
  placeLittleEndian(header, 25, static_cast<std::uint32_t>(data.size()), 4);
  header[29] = '0';
  std::copy(name.begin(), name.end(), header.begin() + 3);
  return concatenated({header, data});
}

Bytes stored(std::string_view name, const Bytes& data) {
  return entryMember(name, false, data, static_cast<std::int32_t>(data.size()));
}

Bytes packed(std::string_view name, const Bytes& data) {
  return entryMember(name, true, lzw::encodeBytes(data), static_cast<std::int32_t>(data.size()));
}

std::vector<Bytes> entryArchiveSeeds() {
  const std::vector<Bytes> inputs = plainInputs();
  const Bytes boundary = lzw::boundaryEndInput();
  return {
      concatenated({stored("a.txt", text("stored bytes")), packed("b.raw", inputs[5]),
                    packed("c.raw", inputs[3]), stored("empty", {})}),
      concatenated({packed("same", inputs[2]), packed("same", inputs[4])}),
      concatenated({packed("edge", boundary), stored("after", text("next member"))}),
      concatenated({packed("last", boundary)}),
      concatenated({entryMember("minus", false, {}, -1), stored("seventeen_chars.x", text("x"))}),
      concatenated({stored("../up", text("x")), stored("/abs", text("x")), stored("c:drive", {}),
                    stored("sub/x", text("x")), stored("ok", text("x"))}),
      concatenated({stored("short", text("x")), Bytes{0x1A, 'E', 'A', 'n'}}),
  };
}

// An AP archive: a 16-bit count, then that many 32-bit offsets, then data.
Bytes apArchive(const std::vector<std::int32_t>& offsets, std::size_t dataSize) {
  Bytes archive(2 + 4 * offsets.size() + dataSize);
  placeLittleEndian(archive, 0, static_cast<std::uint32_t>(offsets.size()), 2);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    placeLittleEndian(archive, 2 + 4 * i, static_cast<std::uint32_t>(offsets[i]), 4);
  }
  for (std::size_t i = 2 + 4 * offsets.size(); i < archive.size(); ++i) {
    archive[i] = static_cast<std::uint8_t>(i * 37);
  }
  return archive;
}

std::vector<Bytes> apArchiveSeeds() {
  return {
      apArchive({14, 20, 20}, 6),
      apArchive({18, 20, 30, 40}, 22),
      apArchive({}, 0),
      apArchive({6}, 0),
      apArchive({10, 12, 11}, 4),          // a falling entry
      apArchive({10, 500}, 2),             // a member past the end
      apArchive({-4, 10}, 4),              // a negative offset
      Bytes{3, 0, 14, 0, 0},               // ends inside the table
  };
}

std::vector<Bytes> roundTripSeeds() { return plainInputs(); }

}  // namespace

std::vector<Bytes> seedCorpus(std::string_view target) {
  if (target == "decode") return decodeSeeds();
  if (target == "round_trip") return roundTripSeeds();
  if (target == "entry_archive") return entryArchiveSeeds();
  if (target == "ap_archive") return apArchiveSeeds();
  return {};
}

}  // namespace fuzz
