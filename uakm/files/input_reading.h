// An input file read into memory and into its members.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "uakm/core/file_image.h"
#include "uakm/files/input_walk.h"
#include "uakm/pictures/palette_recognition.h"

namespace uakm {

struct ReadInput {
  enum class State { read, notRecognised, unreadable };
  State state = State::read;
  FileImage image;         // when read
  std::uint64_t size = 0;  // of the file, in bytes
  std::string error;       // when unreadable: why
  // The palette the file itself is, if it is one (recognised or not).
  std::optional<pictures::RecognisedPalette> palette;
  // The palettes inside the file's own bytes, when they were looked for and
  // the file is bigger than one and no archive or code stream (whose
  // members are looked through instead).
  std::vector<pictures::PaletteAt> palettesInside;
};

// The bytes of the file at `location`, or nothing and `error` says why.
std::optional<Bytes> readWholeFile(const std::filesystem::path& location, std::string& error);

// What a file is, told from its first bytes and its size: nothing decoded,
// and only the bytes the recogniser looks at read.
struct GlancedInput {
  bool readable = true;
  std::optional<Format> format;  // when readable and recognised
  std::uint64_t size = 0;
  std::string error;  // when not readable: why
};
GlancedInput glanceAtInput(const std::filesystem::path& location);

// The format of these bytes, told by their content: a game format, else a
// palette file when they are a 6-bit VGA palette.
std::optional<Format> formatOf(std::span<const std::uint8_t> bytes);

// The format is told by the content; `forced` overrides it for files named on
// the command line (see formatOf). `findPalettesInside` looks for palettes at any offset too.
ReadInput readInput(const InputFile& input, std::optional<Format> forced, bool findPalettesInside = false);

}  // namespace uakm
