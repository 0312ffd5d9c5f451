/*
 * Checks an edited picture against its size record and old RAW, then either copies its indices or
 * maps its colours back to palette indices. rawFromPicture runs the checks in mismatch first, so
 * both later paths may read 4 bytes for each of width * height pixels and oldRaw.size() indices
 * without bounds checks. hasRecordedPalette then picks the index path, and mapByColour, with a
 * ColourMapper, handles every other picture. A refusal carries a reason and no bytes.
 */
#include "uakm/pictures/raw_from_picture.h"

#include <algorithm>
#include <unordered_map>

#include "uakm/pictures/colour_index.h"

namespace uakm::pictures {

namespace {

// A refusal has no bytes and no unknown colours, and nothing is taken as indices or made nearest.
RawFromPicture refused(std::string why) { return {std::nullopt, std::move(why), std::nullopt, false, 0}; }

std::string sizeText(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The order matters. A wrong width or height is reported before the byte counts, so a 4 x 3
// picture against a 4 x 2 record is named by its size and not as incomplete.
std::optional<std::string> mismatch(const PictureData& picture, const PictureSize& size, std::size_t oldRawSize) {
  if (auto why = sizeMismatch(picture.width, picture.height, size)) return why;
  if (oldRawSize != size.rawSize()) {
    return "the RAW file has " + std::to_string(oldRawSize) + " bytes, but its picture holds " +
           std::to_string(size.rawSize());
  }
  if (picture.rgba.size() != size.pixelCount() * 4) return "the picture's pixels are incomplete";
  return std::nullopt;
}

// Indices are taken only if three things hold. The picture's palette, possibly shorter, must match
// the recorded one entry for entry from the start. It must not be empty. There must be one index
// per pixel.
bool hasRecordedPalette(const PictureData& picture, const Palette& palette, std::uint64_t pixels) {
  return !picture.palette.empty() && picture.palette.size() <= palette.size() && picture.indices.size() == pixels &&
         std::ranges::equal(picture.palette, std::span(palette).first(picture.palette.size()));
}

class ColourMapper {
 public:
  ColourMapper(const Palette& palette, bool nearest) : palette_(palette), index_(palette), nearest_(nearest) {}

  // The index for a pixel of `colour` where the old RAW held `old`; none
  // for a colour in no entry, unless made nearest.
  std::optional<std::uint8_t> map(Rgb colour, std::uint8_t old) {
    // Checking the old index first keeps entries of the same colour apart. With entries 3 and 4
    // both red, a red pixel over an old 4 stays 4 instead of becoming 3.
    if (palette_[old] == colour) return old;
    if (auto found = index_.find(colour)) return found;
    if (!nearest_) return std::nullopt;
    // The colour is packed into 24 bits so each distinct colour is searched for its nearest entry
    // once. Later pixels of that colour read the cache.
    const std::uint32_t key = std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
    auto [entry, added] = nearestCache_.try_emplace(key, 0);
    if (added) entry->second = nearestIndex(palette_, colour);
    return entry->second;
  }

 private:
  const Palette& palette_;
  ColourIndex index_;
  bool nearest_;
  // Holds the nearest entry found for each packed RGB value.
  std::unordered_map<std::uint32_t, std::uint8_t> nearestCache_;
};

RawFromPicture mapByColour(const PictureData& picture, const Palette& palette, std::span<const std::uint8_t> oldRaw,
                           bool nearest) {
  ColourMapper mapper(palette, nearest);
  // Sized by the old RAW rather than the pixel count. The loop therefore never reads the padding
  // pixels at the end of the last row, and those may hold any colour.
  std::vector<std::uint8_t> raw(oldRaw.size());
  std::optional<UnknownColours> unknown;
  for (std::size_t pixel = 0; pixel < raw.size(); ++pixel) {
    const std::uint8_t* rgba = &picture.rgba[4 * pixel];
    const Rgb colour{rgba[0], rgba[1], rgba[2]};
    const auto index = mapper.map(colour, oldRaw[pixel]);
    // A nearest-made index fails this test too, so those pixels are counted in unknown as well.
    // Only the first such pixel's place and colour are kept; pixel 6 in a 4-wide picture is (6 %
    // 4, 6 / 4) = (2, 1).
    const bool inPalette = index && (palette[*index] == colour);
    if (!inPalette) {
      if (!unknown) {
        unknown = UnknownColours{static_cast<std::uint32_t>(pixel % picture.width),
                                 static_cast<std::uint32_t>(pixel / picture.width), colour, 0};
      }
      ++unknown->pixels;
    }
    if (index) raw[pixel] = *index;
  }
  // Without nearest, any unknown pixel refuses the whole picture, and the partly filled raw is
  // dropped.
  if (unknown && !nearest) {
    return {std::nullopt,
            "the pixel at (" + std::to_string(unknown->x) + ", " + std::to_string(unknown->y) + ") has the colour " +
                colourText(unknown->colour) + ", which is in no palette entry (" + std::to_string(unknown->pixels) +
                (unknown->pixels == 1 ? " pixel in all has such a colour)" : " pixels in all have colours in no entry)"),
            unknown, false, 0};
  }
  // With nearest, every pixel got an index, so the count of unknown pixels is the count made
  // nearest.
  const std::uint64_t madeNearest = unknown ? unknown->pixels : 0;
  return {std::move(raw), {}, unknown, false, madeNearest};
}

}  // namespace

std::optional<std::string> sizeMismatch(std::uint64_t width, std::uint64_t height, const PictureSize& size) {
  if (width == size.width && height == size.height) return std::nullopt;
  return "the picture is " + sizeText(width, height) + " pixels, but " + sizeText(size.width, size.height) +
         " was recorded";
}

RawFromPicture rawFromPicture(const PictureData& picture, const Palette& palette, const PictureSize& size,
                              std::span<const std::uint8_t> oldRaw, bool nearest) {
  if (auto why = mismatch(picture, size, oldRaw.size())) return refused(std::move(*why));
  if (hasRecordedPalette(picture, palette, size.pixelCount())) {
    // Only the first oldRaw.size() indices are kept, which drops the padding.
    const auto indices = picture.indices.first(oldRaw.size());
    return {std::vector<std::uint8_t>(indices.begin(), indices.end()), {}, std::nullopt, true, 0};
  }
  return mapByColour(picture, palette, oldRaw, nearest);
}

}  // namespace uakm::pictures
