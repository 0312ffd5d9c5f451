// Turns an edited picture back into the bytes of its RAW file.
//
// An indexed picture whose palette is the recorded one (all of it, or its
// first entries: editors may drop the unused end) gives its indices as
// they are. Any other picture is mapped by colour, pixel by pixel: a pixel
// that still has the colour of the index the old RAW held there keeps that
// index, so entries of the same colour stay apart; any other takes the
// lowest index of its colour. Alpha plays no part. A colour that is in no
// entry refuses the picture, or, when asked, takes the nearest entry's
// index. The padding at the end of the last row is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uakm/pictures/palette.h"
#include "uakm/pictures/picture_size.h"

namespace uakm::pictures {

// A decoded picture, as plain data.
struct PictureData {
  std::uint32_t width = 0, height = 0;
  std::span<const std::uint8_t> rgba;     // width * height * 4 bytes, R G B A
  std::span<const Rgb> palette;           // a palette-based picture's entries, else empty
  std::span<const std::uint8_t> indices;  // and its width * height indices, else empty
};

// The first pixel whose colour is in no palette entry, and how many are.
struct UnknownColours {
  std::uint32_t x = 0, y = 0;
  Rgb colour;
  std::uint64_t pixels = 0;
};

struct RawFromPicture {
  std::optional<std::vector<std::uint8_t>> raw;  // none when refused
  std::string refusal;                           // why, when refused
  std::optional<UnknownColours> unknown;         // the refusal's colours, or those made nearest
  bool tookIndices = false;                      // the indices came as they were
  std::uint64_t madeNearest = 0;                 // pixels that took the nearest colour
  // A palette of the RAW file's own: its values that were not of 6 bits,
  // rounded to the nearest (see own_palette.h), and the entry of the first.
  std::uint64_t roundedPaletteValues = 0;
  std::size_t firstRoundedEntry = 0;
};

// Why a picture of `width` x `height` pixels cannot stand for the recorded
// one, or nothing: what pack may say from a PNG's header alone, before any
// pixel is decoded.
std::optional<std::string> sizeMismatch(std::uint64_t width, std::uint64_t height, const PictureSize& size);

// `size` and `oldRaw` are the picture's record and the RAW file as unpacked;
// a picture of another width or height, or an old RAW of another length
// than the record, is refused.
RawFromPicture rawFromPicture(const PictureData& picture, const Palette& palette, const PictureSize& size,
                              std::span<const std::uint8_t> oldRaw, bool nearest = false);

}  // namespace uakm::pictures
