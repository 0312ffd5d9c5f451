// The palettes found among a command's inputs: files that are palettes, and
// members of AP archives, entry archives and code streams that are.
//
// WHERE names one of them as `uakm list --palettes` shows it and as
// `--palette found:WHERE` takes it: the file as the command line reaches it
// ("game/PAL/LEVEL1.PAL"), or for a member the archive, a colon and the
// member's name ("game/DATA.AP:3", an AP member by its number; a code
// stream's content is the stream itself). A palette lying inside a bigger
// file or member adds "@" and its offset there in decimal bytes
// ("game/LEVEL1.DAT@1024", "game/DATA.AP:7@64000").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uakm/files/input_reading.h"
#include "uakm/files/input_walk.h"
#include "uakm/pictures/palette_recognition.h"

namespace uakm {

struct FoundPalette {
  std::string where;         // WHERE, see above
  std::string relativePath;  // of its file, "/" between components, as unpack mirrors it (InputFile)
  std::string member;        // the member's name, or empty for the file itself
  std::optional<std::size_t> offset;  // inside the file or member, when it is not all of it
  pictures::PaletteForm form = pictures::PaletteForm::vgaRgb;
  std::size_t distinctColours = 0;
  pictures::Palette colours{};
};

// WHERE of a whole member, relative to the folder unpack mirrors: its
// file's `relativePath` (see InputFile), and for a member of an archive a
// colon and the member's name (`name` as stored, an AP member's number).
std::string memberWhere(std::string_view relativePath, Format format, std::string_view name);

// Whether palettes are looked for at any offset inside files and members,
// as they always are, except when the environment variable
// UAKM_BENCH_NO_PALETTE_OFFSETS is set: the benchmark's way to time
// unpack without that look. Read here only.
bool looksForPalettesInside();

// The palettes among one input as it was read: the file itself, or its
// members, and with `inside` those at any offset of them (the file's own
// bytes looked through by readInput). Cheap on everything that is no palette.
std::vector<FoundPalette> palettesIn(const InputFile& file, const ReadInput& input, bool inside);

struct PaletteSearch {
  std::vector<FoundPalette> palettes;  // in the order of the inputs' paths, members in member order
  std::vector<std::string> errors;     // inputs that do not exist or cannot be read
};

// Walks `arguments` (files and folders, as a command line gives them) and
// reads every input, on `jobs` threads (0: one per core).
PaletteSearch searchPalettes(const std::vector<std::string>& arguments, unsigned jobs = 0);

// The palette at WHERE, read there and then; none with `error` saying why
// ("WHERE: not a palette", "WHERE: no such member", ...).
std::optional<FoundPalette> paletteAt(const std::string& where, std::string& error);

// Of `found`, the one nearest to the input at `relativePath`: in the same
// folder (an archive's members lie in the archive's folder), else in the
// nearest folder above it, else the first of all. Ties go to the first in
// `found`. None when `found` is empty.
const FoundPalette* nearestPalette(const std::vector<FoundPalette>& found, std::string_view relativePath);

}  // namespace uakm
