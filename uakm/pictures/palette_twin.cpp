/*
 * Turns the game's 768-byte VGA palette into GIMP palette text, and turns an edited copy of that
 * text back into bytes. hasPaletteTwin picks the byte blocks that get a twin, by their size and by
 * recognisePalette's verdict. paletteTwinText widens each byte on the scale that brightestOf picks
 * from the palette. paletteFromTwin parses with readPaletteFile, refuses anything that is not a
 * GIMP palette of 256 colours, and starts from the original bytes. Both directions must therefore
 * get the same original palette, so that unchanged values keep their bytes.
 */
#include "uakm/pictures/palette_twin.h"

#include <algorithm>

#include "uakm/pictures/palette_file.h"
#include "uakm/pictures/palette_recognition.h"

namespace uakm::pictures {

namespace {

constexpr std::size_t kColumns = 16;

// The scale the palette's values are widened with (see palette_recognition.h).
std::uint8_t brightestOf(std::span<const std::uint8_t> vga) {
  // The scale is kVgaFull + 1 only when some byte exceeds kVgaFull. vga must not be empty, because
  // its largest element is dereferenced.
  return *std::ranges::max_element(vga) > kVgaFull ? kVgaFull + 1 : kVgaFull;
}

// Right-aligned in three places, as GIMP writes it.
std::string valueText(std::uint8_t value) {
  std::string text = std::to_string(value);
  // A byte has at most three digits, so the pad count stays in range: 7 becomes "  7".
  text.insert(0, 3 - text.size(), ' ');
  return text;
}

}  // namespace

bool hasPaletteTwin(std::span<const std::uint8_t> bytes) {
  // The size is checked first, so only blocks of exactly kVgaPaletteBytes can qualify.
  if (bytes.size() != kVgaPaletteBytes) return false;
  const std::optional<RecognisedPalette> palette = recognisePalette(bytes);
  return palette && palette->form == PaletteForm::vgaRgb;
}

std::string paletteTwinText(std::span<const std::uint8_t> vga, std::string_view name) {
  const std::uint8_t brightest = brightestOf(vga);
  std::string title(name);
  // A line break in a file's name must not end the line.
  std::ranges::replace_if(title, [](char c) { return static_cast<unsigned char>(c) < ' '; }, '?');
  std::string text = "GIMP Palette\nName: " + title + "\nColumns: " + std::to_string(kColumns) + "\n#\n";
  // Reads 3 * kPaletteColours bytes of vga: red, green, then blue for each colour.
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
      if (channel > 0) text += ' ';
      text += valueText(widenVga(vga[3 * i + channel], brightest));
    }
    text += "\tIndex " + std::to_string(i) + "\n";
  }
  return text;
}

PaletteFromTwin paletteFromTwin(std::span<const std::uint8_t> text, std::span<const std::uint8_t> vga) {
  PaletteFromTwin result;
  const PaletteRead read = readPaletteFile(text);
  if (!read.palette) {
    result.refusal = read.error;
  } else if (read.form != PaletteForm::gimp) {
    result.refusal = "not a GIMP palette: its first line is not \"GIMP Palette\"";
  } else if (read.colours != kPaletteColours) {
    result.refusal = std::to_string(read.colours) + " colours, where the game's palette has 256: give it exactly 256 lines of colours";
  }
  // On any refusal, vga stays empty and inexact stays 0.
  if (!result.refusal.empty()) return result;
  const std::uint8_t brightest = brightestOf(vga);
  std::vector<std::uint8_t> bytes(vga.begin(), vga.end());
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    const Rgb colour = (*read.palette)[i];
    const std::uint8_t given[3] = {colour.r, colour.g, colour.b};
    bool exact = true;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      std::uint8_t& byte = bytes[3 * i + channel];
      // A channel whose given value equals the widening of its original byte keeps that byte, so
      // the palette's own scale choice survives a round trip.
      if (widenVga(byte, brightest) == given[channel]) continue;
      byte = narrowToVga(given[channel], brightest);
      // exact becomes false once any channel's narrowed byte fails to widen back to the given
      // value. For example, a given 1 narrows to 0, which widens to 0.
      exact = exact && widenVga(byte, brightest) == given[channel];
    }
    // This counts colours, not channels. Short-circuiting means only inexact colours are counted,
    // and the post-increment records the index and given colour only for the first of them.
    if (!exact && result.inexact++ == 0) {
      result.firstInexact = i;
      result.firstColour = colour;
    }
  }
  result.vga = std::move(bytes);
  return result;
}

}  // namespace uakm::pictures
