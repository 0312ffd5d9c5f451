#include "seed_corpus.h"

#include <algorithm>
#include <string>

#include "codec/boundary_end_input.h"
#include "codec/memory_codec.h"
#include "picture_seeds.h"
#include "uakm/core/test_files.h"

namespace fuzz {

namespace {

using uakm::test_files::concatenated;
using uakm::test_files::entryMember;
using uakm::test_files::packedMember;
using uakm::test_files::storedMember;
using uakm::test_files::text;

// Inputs that pass through the codec's corners: the empty input, a code equal
// to nextCode (ABABABA), the width growing before END (255 ascending bytes),
// ever longer runs, and a table that fills up.
std::vector<Bytes> plainInputs() { return uakm::test_files::cornerContents(); }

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

std::vector<Bytes> entryArchiveSeeds() {
  const std::vector<Bytes> inputs = plainInputs();
  const Bytes boundary = lzw::boundaryEndInput();
  return {
      concatenated({storedMember("a.txt", text("stored bytes")), packedMember("b.raw", inputs[5]),
                    packedMember("c.raw", inputs[3]), storedMember("empty", {})}),
      concatenated({packedMember("same", inputs[2]), packedMember("same", inputs[4])}),
      concatenated({packedMember("edge", boundary), storedMember("after", text("next member"))}),
      concatenated({packedMember("last", boundary)}),
      concatenated({entryMember("minus", false, {}, -1), storedMember("seventeen_chars.x", text("x"))}),
      concatenated({storedMember("../up", text("x")), storedMember("/abs", text("x")), storedMember("c:drive", {}),
                    storedMember("sub/x", text("x")), storedMember("ok", text("x"))}),
      concatenated({storedMember("short", text("x")), Bytes{0x1A, 'E', 'A', 'n'}}),
  };
}

// With the sound archives that uakm's own tests are built from, whose every
// layout the walk must read as uakm does.
std::vector<Bytes> entryArchiveSeedsAndSoundArchives() {
  std::vector<Bytes> seeds = entryArchiveSeeds();
  for (Bytes& file : uakm::test_files::soundFiles()) {
    if (!file.empty() && file[0] == 0x1A) seeds.push_back(std::move(file));
  }
  return seeds;
}

// An AP archive: the count and the offsets, then `dataSize` bytes that
// differ from their neighbours.
Bytes apArchive(const std::vector<std::int32_t>& offsets, std::size_t dataSize) {
  Bytes data(dataSize);
  const std::size_t tableEnd = 2 + 4 * offsets.size();
  for (std::size_t i = 0; i < dataSize; ++i) data[i] = static_cast<std::uint8_t>((tableEnd + i) * 37);
  return uakm::test_files::apFile(offsets, data);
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
      uakm::test_files::apArchive({text("one"), text("two")}, text("gap"), text("trailing")),
      uakm::test_files::apFile({0, 14, 16}, text("ab")),  // member 1 covers the table
  };
}

std::vector<Bytes> roundTripSeeds() { return plainInputs(); }

// A first byte that picks the mode, then streams (even) or content (odd).
std::vector<Bytes> ownStreamSeeds() {
  std::vector<Bytes> seeds;
  for (const Bytes& stream : decodeSeeds()) seeds.push_back(concatenated({Bytes{0x00}, stream}));
  for (const Bytes& input : plainInputs()) {
    for (const std::uint8_t how : {0x01, 0x0F, 0x13, 0x25, 0x37}) seeds.push_back(concatenated({Bytes{how}, input}));
  }
  return seeds;
}

// Sound files of every format, and some damaged ones to start from.
std::vector<Bytes> packRoundTripSeeds() {
  std::vector<Bytes> seeds = uakm::test_files::soundFiles();
  for (Bytes& file : uakm::test_files::apArchivesCoveringTheTable()) seeds.push_back(std::move(file));
  for (Bytes& file : entryArchiveSeeds()) seeds.push_back(std::move(file));
  return seeds;
}

// Targets of the viewer's requests, good and hostile.
std::vector<Bytes> requestPathSeeds() {
  std::vector<Bytes> seeds;
  for (const std::string_view target :
       {"/api/bytes?path=a.raw", "/api/bytes?path=sub%2Fb.raw&member=0", "/api/bytes?path=..%2Foutside.txt",
        "/api/bytes?path=out.txt", "/api/bytes?path=up/outside.txt", "/api/outline?token=00", "sub/b.raw",
        "../outside.txt", "/etc/passwd", "C:\\x", "a/./b", "CON.txt", "/..%2f..%2fx", "/x?a=%zz&a=1"}) {
    seeds.emplace_back(target.begin(), target.end());
  }
  return seeds;
}

}  // namespace

std::vector<Bytes> seedCorpus(std::string_view target) {
  if (target == "decode") return decodeSeeds();
  if (target == "round_trip") return roundTripSeeds();
  if (target == "own_stream") return ownStreamSeeds();
  if (target == "entry_archive") return entryArchiveSeedsAndSoundArchives();
  if (target == "ap_archive") return apArchiveSeeds();
  if (target == "pack_round_trip") return packRoundTripSeeds();
  if (target == "picture_input") return pictureInputSeeds();
  if (target == "request_path") return requestPathSeeds();
  return {};
}

}  // namespace fuzz
