#include "uakm/pictures/palette_recognition.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

namespace uakm::pictures {

namespace {

constexpr std::size_t kVgaFileSize = kPaletteColours * 3;
// Some palettes take 64 for full brightness; beyond it, a byte is no 6-bit value.
constexpr std::uint8_t kVgaBrightest = 64;
// Neighbouring entries this close in every channel are a step of a ramp.
constexpr std::uint8_t kRampStep = 8;
// Game palettes are mostly ramps: of the neighbouring entries that differ,
// at least half are such steps. Noise in the VGA range, and data of small
// values such as a tile map, jump instead.
constexpr std::size_t kFewestRampSteps = kFewestFoundColours - 1;
// Its values reach from dark to bright; a quiet sound's samples, as smooth
// as ramps, keep to a band around the middle.
constexpr int kNarrowestSpan = 42;

constexpr std::string_view kJascStart = "JASC-PAL";
constexpr std::string_view kGimpStart = "GIMP Palette";

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin(),
                                                   [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

bool isTextByte(std::uint8_t value) { return value == '\t' || value == '\n' || value == '\r' || value >= ' '; }

std::uint8_t widened(std::uint8_t value, std::uint8_t brightest) {
  return static_cast<std::uint8_t>((value * 255 + brightest / 2) / brightest);
}

std::size_t distinctColours(std::span<const Rgb> colours) {
  std::unordered_set<std::uint32_t> seen;
  for (const Rgb& colour : colours) seen.insert(std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b);
  return seen.size();
}

// The largest difference of a channel between two entries.
int entryDistance(const std::uint8_t* a, const std::uint8_t* b) {
  int largest = 0;
  for (int channel = 0; channel < 3; ++channel) largest = std::max(largest, std::abs(a[channel] - b[channel]));
  return largest;
}

bool isMostlyRamps(std::span<const std::uint8_t> bytes) {
  std::size_t differing = 0, steps = 0;
  for (std::size_t i = 0; i + 1 < kPaletteColours; ++i) {
    const int distance = entryDistance(&bytes[3 * i], &bytes[3 * i + 3]);
    differing += distance > 0;
    steps += distance > 0 && distance <= kRampStep;
  }
  return steps >= kFewestRampSteps && 2 * steps >= differing;
}

std::optional<RecognisedPalette> recogniseVga(std::span<const std::uint8_t> bytes) {
  const std::uint8_t brightest = *std::ranges::max_element(bytes);
  // All of it text (digits and punctuation lie below 64 too): a palette has dark channels.
  if (brightest > kVgaBrightest || std::ranges::all_of(bytes, isTextByte)) return std::nullopt;
  if (brightest - *std::ranges::min_element(bytes) < kNarrowestSpan) return std::nullopt;
  if (!isMostlyRamps(bytes)) return std::nullopt;
  // 64 only counts as full brightness where it is used.
  const std::uint8_t scale = brightest == kVgaBrightest ? kVgaBrightest : kVgaBrightest - 1;
  RecognisedPalette found;
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    found.colours[i] = {widened(bytes[3 * i], scale), widened(bytes[3 * i + 1], scale), widened(bytes[3 * i + 2], scale)};
  }
  found.distinctColours = distinctColours(found.colours);
  if (found.distinctColours < kFewestFoundColours) return std::nullopt;
  return found;
}

std::optional<RecognisedPalette> recogniseText(std::span<const std::uint8_t> bytes) {
  const PaletteRead read = readPaletteFile(bytes);
  if (!read.palette || (read.form != PaletteForm::jasc && read.form != PaletteForm::gimp)) return std::nullopt;
  RecognisedPalette found;
  found.form = read.form;
  found.colours = *read.palette;
  found.distinctColours = distinctColours(std::span<const Rgb>(found.colours).first(read.colours));
  return found;
}

}  // namespace

bool mayBePalette(std::span<const std::uint8_t> bytes) {
  return bytes.size() == kVgaFileSize || startsWith(bytes, kJascStart) || startsWith(bytes, kGimpStart);
}

std::optional<RecognisedPalette> recognisePalette(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, kJascStart) || startsWith(bytes, kGimpStart)) return recogniseText(bytes);
  if (bytes.size() == kVgaFileSize) return recogniseVga(bytes);
  return std::nullopt;
}

}  // namespace uakm::pictures
