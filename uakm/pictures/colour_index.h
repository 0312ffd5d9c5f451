// Finds the lowest palette index of a colour in a few steps: a small
// open-addressed table of the palette's distinct colours, for mapping every
// pixel of a picture back to an index.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "uakm/pictures/palette.h"

namespace uakm::pictures {

class ColourIndex {
 public:
  explicit ColourIndex(const Palette& palette);
  // The lowest index whose colour this is; none when no entry has it.
  std::optional<std::uint8_t> find(Rgb colour) const;

 private:
  static constexpr std::size_t kSlots = 512;  // twice the colours: short probes
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  std::array<std::uint32_t, kSlots> keys_;
  std::array<std::uint8_t, kSlots> indices_{};
};

// The index of the colour nearest to `colour` by squared RGB distance, the
// lowest index among equally near ones.
std::uint8_t nearestIndex(const Palette& palette, Rgb colour);

}  // namespace uakm::pictures
