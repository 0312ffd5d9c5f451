/*
 * Builds the test blocks from seeded std::mt19937 streams, so a kind and seed always give the same
 * bytes. make fills one 768-byte block per Kind from small helpers that write colour entries and
 * ramps. makeBlock seeds and names a block, makeFiller repeats such blocks into filler of any
 * length, and embed copies a block into filler at a place. embeddedSet and generatedSet walk every
 * kind with fixed seeds to give the fixed sets the tests use.
 */
#include "uakm/pictures/test_palettes.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <iterator>
#include <string_view>

namespace uakm::pictures::test_palettes {

namespace {

// 256 entries of 3 bytes.
constexpr std::size_t kBytes = 768;

using Random = std::mt19937;

// Unlike std::uniform_int_distribution, the same on every standard library.
unsigned below(Random& random, unsigned bound) { return static_cast<unsigned>(random() % bound); }

struct Colour {
  unsigned r, g, b;
};

// Each channel takes a value from 0 to top inclusive. Three separate statements fix the order of
// the draws; as function arguments, their order would be unspecified and the colours could differ
// between compilers.
Colour randomColour(Random& random, unsigned top) {
  const unsigned r = below(random, top + 1);
  const unsigned g = below(random, top + 1);
  const unsigned b = below(random, top + 1);
  return {r, g, b};
}

void put(std::vector<std::uint8_t>& bytes, std::size_t entry, Colour colour) {
  bytes[3 * entry] = static_cast<std::uint8_t>(colour.r);
  bytes[3 * entry + 1] = static_cast<std::uint8_t>(colour.g);
  bytes[3 * entry + 2] = static_cast<std::uint8_t>(colour.b);
}

// `length` entries from dark to a random colour, from `first`.
void ramp(std::vector<std::uint8_t>& bytes, std::size_t first, std::size_t length, Random& random, unsigned top) {
  const Colour end = randomColour(random, top);
  for (std::size_t i = 0; i < length; ++i) {
    // Entry i gets channel * (i + 1) / length, so the last entry is the end colour and the first
    // is dark but not always black. With length 16 and a channel of 63, entry 0 gets 3 and entry
    // 15 gets 63.
    const auto step = [&](unsigned channel) { return static_cast<unsigned>(channel * (i + 1) / length); };
    put(bytes, first + i, {step(end.r), step(end.g), step(end.b)});
  }
}

std::vector<std::uint8_t> ramps(Random& random, std::size_t count, unsigned top) {
  std::vector<std::uint8_t> bytes(kBytes, 0);
  // Ramps start at entries 0, 16, 32 and so on; entries past count * 16 stay black.
  for (std::size_t r = 0; r < count; ++r) ramp(bytes, r * 16, 16, random, top);
  // The first ramp's entry 0 would be a sixteenth of its end colour, so it is forced black here.
  put(bytes, 0, {0, 0, 0});
  return bytes;
}

std::vector<std::uint8_t> text(Random& random, std::string_view alphabet) {
  static constexpr std::string_view kWords[] = {"the ", "door ", "key ", "lamp ", "hall ", "look ", "at ", "1994 ",
                                                "level ", "score: ", "42, ", "\r\n", "open ", "file ", "7 ", "GAME "};
  std::string out;
  // Words are appended whole, so the text can overrun 768 bytes and is cut back at the end.
  while (out.size() < kBytes) {
    if (alphabet.empty()) {
      out += kWords[below(random, std::size(kWords))];
    } else {
      out += alphabet[below(random, static_cast<unsigned>(alphabet.size()))];
    }
  }
  return {out.begin(), out.begin() + kBytes};
}

std::vector<std::uint8_t> make(Kind kind, Random& random) {
  std::vector<std::uint8_t> bytes(kBytes, 0);
  switch (kind) {
    case Kind::ramps: return ramps(random, 16, 63);
    case Kind::screenColours:
      // Entry 0 stays black; the ramps fill entries 16 to 223, leaving 224 to 255 black.
      for (std::size_t i = 1; i < 16; ++i) put(bytes, i, randomColour(random, 63));
      for (std::size_t r = 1; r < 14; ++r) ramp(bytes, r * 16, 16, random, 63);
      return bytes;
    case Kind::brightAt64: {
      bytes = ramps(random, 16, 64);
      // With top 64, a channel may already reach 64. Setting entry 255's red to 64 makes sure at
      // least one value does.
      bytes[3 * 255] = 64;
      return bytes;
    }
    case Kind::fewRamps: return ramps(random, 4, 63);
    case Kind::greyRepeated:
      // i / 4 runs from 0 to 63, each value on four entries in a row.
      for (unsigned i = 0; i < 256; ++i) put(bytes, i, {i / 4, i / 4, i / 4});
      return bytes;
    case Kind::shortRamps:
      // Nothing forces entry 0 black here; each ramp's first entry is an eighth of a random
      // colour.
      for (std::size_t r = 0; r < 32; ++r) ramp(bytes, r * 8, 8, random, 63);
      return bytes;
    case Kind::text: return text(random, "");
    case Kind::digits: return text(random, "0123456789 ,.;\n");
    case Kind::noise:
      for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(below(random, 256));
      return bytes;
    case Kind::lowNoise:
      for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(below(random, 64));
      return bytes;
    case Kind::zeros: return bytes;
    case Kind::oneHigh: {
      bytes = ramps(random, 16, 63);
      // The offset is the red byte of one of entries 1 to 250. The block stays ramps, with one
      // value above 63.
      bytes[3 + 3 * below(random, 250)] = 70;
      return bytes;
    }
    case Kind::fewColours: {
      Colour colours[8];
      for (Colour& colour : colours) colour = randomColour(random, 63);
      for (std::size_t i = 0; i < 256; ++i) put(bytes, i, colours[below(random, 8)]);
      return bytes;
    }
    case Kind::tileMap:
      // Runs of 1 to 6 equal tile numbers below 48. The inner check cuts the last run at 768
      // bytes.
      for (std::size_t i = 0; i < kBytes;) {
        const auto tile = static_cast<std::uint8_t>(below(random, 48));
        const std::size_t run = 1 + below(random, 6);
        for (std::size_t j = 0; j < run && i < kBytes; ++j) bytes[i++] = tile;
      }
      return bytes;
    case Kind::quietSound: {
      // Two tones and a little hiss, each step a few values at most.
      const unsigned first = 20 + below(random, 40), second = 7 + below(random, 11);
      for (std::size_t i = 0; i < kBytes; ++i) {
        // Each tone is a sawtooth folded by abs into a triangle. (|tone| - 16) / 2 spans -8 to 8,
        // the other tone -4 to 4 and the hiss -2 to 2, so every sample lies between 18 and 46.
        const int tone = static_cast<int>((i * 64 / first) % 64) - 32;
        const int other = static_cast<int>((i * 32 / second) % 32) - 16;
        const int hiss = static_cast<int>(below(random, 5)) - 2;
        bytes[i] = static_cast<std::uint8_t>(32 + (std::abs(tone) - 16) / 2 + (std::abs(other) - 8) / 2 + hiss);
      }
      return bytes;
    }
  }
  // Reached only for a value outside the enumerators, and gives zeros.
  return bytes;
}

// The order must follow Kind, as makeBlock indexes this array by the enumerator's value.
constexpr const char* kNames[] = {"ramps",    "screenColours", "brightAt64", "fewRamps", "greyRepeated",
                                  "shortRamps", "text",        "digits",     "noise",    "lowNoise",
                                  "zeros",    "oneHigh",       "fewColours", "tileMap",  "quietSound"};

}  // namespace

Block makeBlock(Kind kind, std::uint32_t seed) {
  // Mixing the kind into the seed gives each kind its own stream for the same seed number.
  Random random(seed * 131u + static_cast<std::uint32_t>(kind));
  Block block;
  block.name = std::string(kNames[static_cast<std::size_t>(kind)]) + " #" + std::to_string(seed);
  block.bytes = make(kind, random);
  // This relies on the palette kinds being the first six enumerators, up to shortRamps.
  block.isPalette = kind <= Kind::shortRamps;
  return block;
}

std::vector<std::uint8_t> makeFiller(Filler filler, std::size_t size, std::uint32_t seed) {
  Random random(seed * 7919u + static_cast<std::uint32_t>(filler));
  std::vector<std::uint8_t> bytes;
  // Whole pieces of 768 bytes are appended until size is reached, then the result is cut to size.
  // A code piece can run two bytes longer, and a size of 0 gives no bytes.
  while (bytes.size() < size) {
    std::vector<std::uint8_t> piece;
    switch (filler) {
      case Filler::text: piece = text(random, ""); break;
      case Filler::tileMap: piece = make(Kind::tileMap, random); break;
      case Filler::noise: piece = make(Kind::noise, random); break;
      case Filler::code:
        // An opcode, then operands: a register byte, a small number, or a
        // two-byte address, as in a DOS program's code segment.
        while (piece.size() < kBytes) {
          static constexpr std::uint8_t kOpcodes[] = {0x8B, 0x89, 0xB8, 0xE8, 0x50, 0x5D, 0xC3, 0x75, 0x3D, 0x83, 0xCD, 0x26};
          piece.push_back(kOpcodes[below(random, std::size(kOpcodes))]);
          // The operand is one of four forms: one of 64 bytes from 0xC0 up, a number below 16, two
          // bytes whose second is below 64, or a single zero.
          switch (below(random, 4)) {
            case 0: piece.push_back(static_cast<std::uint8_t>(0xC0 + below(random, 64))); break;
            case 1: piece.push_back(static_cast<std::uint8_t>(below(random, 16))); break;
            case 2:
              piece.push_back(static_cast<std::uint8_t>(below(random, 256)));
              piece.push_back(static_cast<std::uint8_t>(below(random, 64)));
              break;
            default: piece.push_back(0); break;
          }
        }
        break;
    }
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  bytes.resize(size);
  return bytes;
}

Embedded embed(const Block& block, Filler filler, Place place, std::size_t size, std::uint32_t seed) {
  static constexpr const char* kFillerNames[] = {"text", "tile map", "code", "noise"};
  static constexpr const char* kPlaceNames[] = {"start", "middle", "end"};
  Embedded embedded;
  embedded.bytes = makeFiller(filler, size, seed);
  // size must be at least the block's length. room is the last offset at which the block still
  // fits.
  const std::size_t room = size - block.bytes.size();
  // For the middle, half the room is rounded down to a multiple of 3 and 1 is added. With 4096
  // bytes and a 768-byte block, room is 3328, half is 1664, rounded is 1662 and the offset is
  // 1663.
  embedded.offset = place == Place::start ? 0 : place == Place::end ? room : (room / 2) / 3 * 3 + 1;
  std::ranges::copy(block.bytes, embedded.bytes.begin() + static_cast<std::ptrdiff_t>(embedded.offset));
  // The place and filler names are indexed in the order of their enums.
  embedded.name = block.name + " at the " + kPlaceNames[static_cast<int>(place)] + " of " +
                  kFillerNames[static_cast<int>(filler)] + " #" + std::to_string(seed);
  embedded.isPalette = block.isPalette;
  return embedded;
}

std::vector<Embedded> embeddedSet() {
  std::vector<Embedded> set;
  for (auto kind = static_cast<int>(Kind::ramps); kind <= static_cast<int>(Kind::quietSound); ++kind) {
    if (static_cast<Kind>(kind) == Kind::shortRamps) continue;  // not black first
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      // Seeds 101 to 104 give seed values other than generatedSet's 1 to 40.
      const Block block = makeBlock(static_cast<Kind>(kind), seed + 100);
      for (const Filler filler : {Filler::text, Filler::tileMap, Filler::code, Filler::noise}) {
        for (const Place place : {Place::start, Place::middle, Place::end}) {
          // 14 kinds, 4 seeds, 4 fillers and 3 places make 672 entries of 4096 bytes each.
          set.push_back(embed(block, filler, place, 4096, seed));
        }
      }
    }
  }
  return set;
}

std::vector<Block> generatedSet() {
  std::vector<Block> set;
  for (auto kind = static_cast<int>(Kind::ramps); kind <= static_cast<int>(Kind::quietSound); ++kind) {
    // 15 kinds of 40 seeds each make 600 blocks.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) set.push_back(makeBlock(static_cast<Kind>(kind), seed));
  }
  return set;
}

}  // namespace uakm::pictures::test_palettes
