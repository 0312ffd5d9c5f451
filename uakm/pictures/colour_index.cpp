/*
 * Maps colours back to palette indices. ColourIndex builds a 512-slot table with linear probing,
 * from each colour's packed 24-bit key to the lowest index holding that colour, and find follows
 * the same probe sequence to look a colour up. nearestIndex is a plain scan for the closest
 * colour, for when no exact match is needed.
 */
#include "uakm/pictures/colour_index.h"

#include <limits>

namespace uakm::pictures {

namespace {

// Packs the channels into 24 bits, so each colour gets its own key and no key can equal kEmpty
// (0xFFFFFFFF).
std::uint32_t key(Rgb colour) { return std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b; }

// Multiplies with 32-bit unsigned wrap-around, takes the bits from 16 upward and reduces them
// modulo the slot count. A key of 0 has its home at slot 0.
std::size_t home(std::uint32_t colourKey, std::size_t slots) { return (colourKey * 2654435761u >> 16) % slots; }

// The channels promote to int, so the differences may be negative. The largest sum, 3 * 255 * 255
// = 195075, fits easily.
int squaredDistance(Rgb a, Rgb b) {
  const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

}  // namespace

ColourIndex::ColourIndex(const Palette& palette) {
  keys_.fill(kEmpty);
  for (std::size_t index = 0; index < palette.size(); ++index) {
    const std::uint32_t colourKey = key(palette[index]);
    std::size_t slot = home(colourKey, kSlots);
    while (keys_[slot] != kEmpty && keys_[slot] != colourKey) slot = (slot + 1) % kSlots;
    if (keys_[slot] == colourKey) continue;  // a lower index has this colour already
    keys_[slot] = colourKey;
    indices_[slot] = static_cast<std::uint8_t>(index);
  }
}

std::optional<std::uint8_t> ColourIndex::find(Rgb colour) const {
  const std::uint32_t colourKey = key(colour);
  // The loop ends because the table is never full: at least 256 slots stay kEmpty.
  for (std::size_t slot = home(colourKey, kSlots);; slot = (slot + 1) % kSlots) {
    if (keys_[slot] == colourKey) return indices_[slot];
    if (keys_[slot] == kEmpty) return std::nullopt;
  }
}

std::uint8_t nearestIndex(const Palette& palette, Rgb colour) {
  std::size_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t index = 0; index < palette.size(); ++index) {
    const int distance = squaredDistance(palette[index], colour);
    // A strict comparison keeps the earlier index when two entries are equally near.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace uakm::pictures
