// Generated 768-byte blocks for the tests of the palette finder and its fuzz
// seeds: palettes like a DOS game's (ramps of colours in 6-bit VGA values,
// black first, some entries repeated or left black), and blocks of the same
// length that are no palettes (text, noise, zeros, tile maps, quiet sound).
// The same arguments give the same bytes on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uakm::pictures::test_palettes {

struct Block {
  std::string name;
  std::vector<std::uint8_t> bytes;  // 768
  bool isPalette = false;
};

enum class Kind {
  ramps,          // 16 ramps of 16 colours, black first
  screenColours,  // 16 plain colours, then ramps, the last entries black
  brightAt64,     // ramps whose brightest value is 64
  fewRamps,       // four ramps, the rest black
  greyRepeated,   // a grey ramp, each entry four times
  shortRamps,     // 32 ramps of 8 colours: steps of up to 8
  text,           // words and numbers
  digits,         // numbers, spaces and commas only
  noise,          // any byte
  lowNoise,       // bytes of 0 to 63
  zeros,
  oneHigh,        // ramps with one byte of 70
  fewColours,     // eight colours over and over
  tileMap,        // small tile numbers in runs
  quietSound,     // 8-bit samples of a quiet sound around 32
};

Block makeBlock(Kind kind, std::uint32_t seed);

// Every kind, many seeds each.
std::vector<Block> generatedSet();

// What a palette may hide among in a bigger file.
enum class Filler {
  text,      // words and numbers: mostly bytes above 64, with spaces and digits below
  tileMap,   // small tile numbers in runs: every byte below 64
  code,      // machine-code-like: opcodes, small operands, zeros and addresses
  noise,     // any byte
};

std::vector<std::uint8_t> makeFiller(Filler filler, std::size_t size, std::uint32_t seed);

enum class Place { start, middle, end };

struct Embedded {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::size_t offset = 0;  // of the block inside
  bool isPalette = false;  // whether the block inside is one
};

// `block` inside `size` bytes of `filler` at `place`; "middle" is an offset
// that is no multiple of 3.
Embedded embed(const Block& block, Filler filler, Place place, std::size_t size, std::uint32_t seed);

// Every kind of block at every place in every filler, a few seeds each;
// short ramps left out, as a palette inside a bigger file starts with black.
std::vector<Embedded> embeddedSet();

}  // namespace uakm::pictures::test_palettes
