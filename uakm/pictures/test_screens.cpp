#include "uakm/pictures/test_screens.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace uakm::pictures::test_screens {

namespace {

constexpr std::uint8_t kTransparent = 0;
constexpr std::array<int, 16> kBayer4x4 = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// A small generator of its own, so the pictures do not depend on how a
// standard library implements its distributions. Each number is drawn in a
// statement of its own, never two among one call's arguments: their order
// is the compiler's choice, and every compiler must draw the same screens.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // A number from `low` to `high - 1`.
  int between(int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low)); }

 private:
  std::uint32_t state_;
};

struct Area {
  int x, y, width, height;
};

class Frame {
 public:
  Frame(std::uint32_t width, std::uint32_t height, std::uint8_t colour)
      : width_(static_cast<int>(width)), height_(static_cast<int>(height)), pixels_(width * height, colour) {}
  int width() const { return width_; }
  int height() const { return height_; }
  void set(int x, int y, int colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = static_cast<std::uint8_t>(colour);
  }
  void fill(Area area, int colour) {
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x) set(x, y, colour);
  }
  // Every index moved by `shift`, wrapping past 255 to 0.
  void shiftColours(int shift) {
    for (std::uint8_t& pixel : pixels_) pixel = static_cast<std::uint8_t>(pixel + shift);
  }
  std::vector<std::uint8_t> take() { return std::move(pixels_); }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

Area whole(const Frame& frame) { return {0, 0, frame.width(), frame.height()}; }

Area someArea(const Frame& frame, Random& random) {
  const int width = random.between(frame.width() / 4, frame.width() / 2);
  const int height = random.between(std::max(frame.height() / 4, 1), std::max(frame.height() / 2, 2));
  return {random.between(0, frame.width() - width), random.between(0, std::max(frame.height() - height, 1)), width,
          height};
}

// Colours `first` to `first + count - 1` across the area, along a direction
// given by the steps per column and per row.
void gradient(Frame& frame, Area area, int first, int count, int perColumn, int perRow) {
  const int span = std::max(perColumn * area.width + perRow * area.height, 1);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x)
      frame.set(area.x + x, area.y + y, first + (x * perColumn + y * perRow) * count / span);
}

// Two colours mixed by an ordered dither whose level drifts across the area.
void ditheredShading(Frame& frame, Area area, int dark, int light, Random& random) {
  const int slope = random.between(1, 4);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const int level = ((x + y * slope) * 16 / (area.width + area.height * slope)) & 15;
      frame.set(area.x + x, area.y + y, kBayer4x4[(y & 3) * 4 + (x & 3)] < level ? light : dark);
    }
}

using Image = std::vector<std::vector<int>>;

// A shaded blob on the transparent colour, lit from above, mirrored like
// most sprites, with a speck of another colour here and there.
Image sprite(Random& random, int width, int height, int firstColour, int colours) {
  const int half = (width + 1) / 2;
  Image rows;
  for (int row = 0; row < height; ++row) {
    const double distance = std::abs(row - height / 2.0) / (height / 2.0);
    const int reach = static_cast<int>(half * (1 - distance * distance)) + 1;
    std::vector<int> line(width, kTransparent);
    for (int column = std::max(half - reach, 0); column < half; ++column) {
      const int shade = (row * colours / height + (half - column) * colours / (2 * half)) % colours;
      const int colour = random.between(0, 8) ? shade : random.between(0, colours);
      line[column] = line[width - 1 - column] = firstColour + colour;
    }
    rows.push_back(line);
  }
  return rows;
}

// Draws an image's opaque pixels; the transparent colour leaves the frame as it was.
void stamp(Frame& frame, const Image& image, int x, int y) {
  for (int row = 0; row < static_cast<int>(image.size()); ++row)
    for (int column = 0; column < static_cast<int>(image[row].size()); ++column)
      if (image[row][column] != kTransparent) frame.set(x + column, y + row, image[row][column]);
}

void sprites(Frame& frame, Area area, Random& random) {
  for (int kind = random.between(2, 5); kind > 0; --kind) {
    const int spriteWidth = random.between(10, 40);
    const int spriteHeight = random.between(10, 40);
    const Image image = sprite(random, spriteWidth, spriteHeight, 208, 16);
    for (int copies = random.between(3, 9); copies > 0; --copies) {
      const int x = area.x + random.between(0, area.width);
      const int y = area.y + random.between(0, area.height);
      stamp(frame, image, x, y);
    }
  }
}

void tiles(Frame& frame, Area area, Random& random) {
  const int tileWidth = random.between(0, 2) ? 8 : 16;
  const int tileHeight = random.between(0, 2) ? 8 : 16;
  const Image tile = sprite(random, tileWidth, tileHeight, 192, 8);
  const int stepX = static_cast<int>(tile[0].size()) + random.between(0, 4);
  const int stepY = static_cast<int>(tile.size()) + random.between(0, 4);
  frame.fill(area, kTransparent);
  for (int y = area.y; y + static_cast<int>(tile.size()) <= area.y + area.height; y += stepY)
    for (int x = area.x; x + static_cast<int>(tile[0].size()) <= area.x + area.width; x += stepX)
      stamp(frame, tile, x, y);
}

// A made-up font: each 8 x 8 glyph a few strokes, upright and across, as
// letters are drawn; the last rows and columns stay free between glyphs.
using Glyph = std::array<int, 8>;

Glyph glyph(Random& random) {
  Glyph rows{};
  for (int strokes = random.between(2, 5); strokes > 0; --strokes) {
    if (random.between(0, 2)) {
      const int column = random.between(1, 7), top = random.between(0, 3), bottom = random.between(3, 6);
      for (int row = top; row <= bottom; ++row) rows[row] |= 1 << (7 - column);
    } else {
      const int row = random.between(0, 6), left = random.between(1, 4), right = random.between(4, 7);
      for (int column = left; column <= right; ++column) rows[row] |= 1 << (7 - column);
    }
  }
  return rows;
}

// Rows of glyphs, ink on paper, with gaps between words.
void glyphRows(Frame& frame, Area area, int ink, int paper, Random& random) {
  std::array<Glyph, 64> font{};
  for (Glyph& g : font) g = glyph(random);
  frame.fill(area, paper);
  for (int top = area.y; top + 8 <= area.y + area.height; top += 10)
    for (int left = area.x; left + 8 <= area.x + area.width; left += 8) {
      if (random.between(0, 100) < 15) continue;
      const Glyph& g = font[random.between(0, 64)];
      for (int row = 0; row < 8; ++row)
        for (int bit = 0; bit < 8; ++bit)
          if (g[row] >> (7 - bit) & 1) frame.set(left + bit, top + row, ink);
    }
}

// A smooth field with grain: each pixel follows its neighbours, plus noise.
void grain(Frame& frame, Area area, int first, int count, Random& random) {
  std::vector<int> above(area.width);
  for (int& value : above) value = random.between(0, count);
  for (int y = 0; y < area.height; ++y) {
    int left = above[0];
    for (int x = 0; x < area.width; ++x) {
      const int value = std::clamp((left + above[x]) / 2 + random.between(-3, 4), 0, count - 1);
      frame.set(area.x + x, area.y + y, first + value);
      above[x] = left = value;
    }
  }
}

void drawPart(Frame& frame, int part, Random& random) {
  const Area area = someArea(frame, random);
  switch (part) {
    case 0: {
      const int dark = random.between(128, 160);
      const int light = random.between(160, 192);
      ditheredShading(frame, area, dark, light, random);
      break;
    }
    case 1: tiles(frame, area, random); break;
    case 2: glyphRows(frame, area, 15, random.between(1, 15), random); break;
    case 3: grain(frame, area, 200, 48, random); break;
    default: sprites(frame, area, random); break;
  }
}

// A background, then a few parts; `firstPart` is drawn first, twice, when
// it is not negative.
void gameScreen(Frame& frame, Random& random, int firstPart = -1) {
  switch (random.between(0, 3)) {
    case 0: gradient(frame, whole(frame), 64, 32, 1, 0); break;
    case 1: gradient(frame, whole(frame), 96, 32, 0, 1); break;
    default: break;
  }
  if (firstPart >= 0) {
    drawPart(frame, firstPart, random);
    drawPart(frame, firstPart, random);
  }
  for (int parts = random.between(2, 5); parts > 0; --parts) drawPart(frame, random.between(0, 5), random);
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::gradient: return "gradient";
    case Kind::verticalGradient: return "vertical gradient";
    case Kind::dither: return "dither";
    case Kind::sprites: return "sprites";
    case Kind::glyphs: return "glyphs";
    case Kind::grain: return "grain";
    case Kind::screen: return "screen";
    case Kind::shiftedScreen: return "shifted screen";
  }
  return "?";
}

}  // namespace

Screen makeScreen(Kind kind, std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  Random random(seed);
  Frame frame(width, height, static_cast<std::uint8_t>(random.between(16, 64)));
  switch (kind) {
    case Kind::gradient: {
      const int perColumn = random.between(1, 4);
      const int perRow = random.between(0, 3);
      gradient(frame, whole(frame), 32, 128, perColumn, perRow);
      break;
    }
    case Kind::verticalGradient: gradient(frame, whole(frame), 96, 32, 0, 1); break;
    case Kind::dither: gameScreen(frame, random, 0); break;
    case Kind::sprites:
      frame.fill(whole(frame), kTransparent);
      sprites(frame, whole(frame), random);
      break;
    case Kind::glyphs: glyphRows(frame, whole(frame), 15, random.between(1, 15), random); break;
    case Kind::grain: grain(frame, whole(frame), 200, 48, random); break;
    case Kind::screen: gameScreen(frame, random); break;
    case Kind::shiftedScreen:
      gameScreen(frame, random, 0);
      frame.shiftColours(random.between(1, 256));
      break;
  }
  const std::string name =
      std::string(kindName(kind)) + " " + std::to_string(width) + "x" + std::to_string(height);
  return {name, width, height, frame.take()};
}

std::vector<Screen> gameLikeSet() {
  static constexpr std::array<std::uint32_t, 20> kWidths = {64,  80,  96,  128, 144, 160, 192, 200, 240, 256,
                                                            288, 300, 320, 352, 384, 400, 480, 512, 600, 640};
  static constexpr std::array<std::uint32_t, 10> kHeights = {48, 64, 100, 120, 128, 150, 200, 240, 256, 480};
  static constexpr std::array<Kind, 8> kKinds = {Kind::gradient, Kind::verticalGradient, Kind::dither,
                                                 Kind::sprites,  Kind::glyphs,           Kind::grain,
                                                 Kind::screen,   Kind::shiftedScreen};
  std::vector<Screen> screens;
  std::uint32_t seed = 1;
  for (Kind kind : kKinds) {
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
      // A backdrop fills a screen, whose shape is that of a display.
      const std::uint32_t height = kind == Kind::verticalGradient ? kWidths[i] * (i % 2 ? 3 : 5) / (i % 2 ? 4 : 8)
                                                                   : kHeights[(i * 7 + seed) % kHeights.size()];
      screens.push_back(makeScreen(kind, kWidths[i], height, seed++));
    }
  }
  return screens;
}

}  // namespace uakm::pictures::test_screens
