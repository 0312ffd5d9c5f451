#include "uakm/pictures/palette_recognition.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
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
  const std::uint8_t scale = vgaBrightest(bytes);
  RecognisedPalette found;
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    found.colours[i] = {widenVga(bytes[3 * i], scale), widenVga(bytes[3 * i + 1], scale), widenVga(bytes[3 * i + 2], scale)};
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

// Sums, for every offset `first` of a run at once, of values[first],
// values[first + 3], ... : one per entry or pair of entries of a palette there.
class EntrySums {
 public:
  explicit EntrySums(const std::vector<int>& values) : prefix_(values.size() + 3, 0) {
    for (std::size_t x = 0; x < values.size(); ++x) prefix_[x + 3] = prefix_[x] + values[x];
  }
  int over(std::size_t first, std::size_t count) const { return prefix_[first + 3 * count] - prefix_[first]; }

 private:
  std::vector<int> prefix_;
};

// Inside a bigger file, where many more byte runs are tried than whole
// files, a palette must look more like one than recognisePalette asks:
// at least four ramp steps for each jump between neighbouring entries,
constexpr int kFewestStepsPerJump = 4;
// and a score (steps less jumps) beating the same run read one or two bytes
// off by this much,
constexpr int kAlignmentMargin = 8;
// or, a grey palette told only by its equal channels, at least this many
// grey entries, and this many more than read one or two bytes off.
constexpr int kFewestGreyEntries = 224;
constexpr int kGreyMargin = 32;

// What every candidate offset inside one run of low bytes looks like.
class RunCandidates {
 public:
  explicit RunCandidates(std::span<const std::uint8_t> run) : run_(run) {
    std::vector<int> steps(run.size() - 5), differing(run.size() - 5), equal(run.size() - 2);
    for (std::size_t x = 0; x + 6 <= run.size(); ++x) {
      const int distance = entryDistance(&run[x], &run[x + 3]);
      differing[x] = distance > 0;
      steps[x] = distance > 0 && distance <= kRampStep;
    }
    for (std::size_t x = 0; x + 3 <= run.size(); ++x) equal[x] = run[x] == run[x + 1] && run[x + 1] == run[x + 2];
    steps_.emplace(steps);
    differing_.emplace(differing);
    equal_.emplace(equal);
  }

  std::size_t count() const { return run_.size() - kVgaFileSize + 1; }

  // Ramp steps less jumps between neighbouring entries.
  int score(std::size_t offset) const {
    return 2 * steps_->over(offset, kPaletteColours - 1) - differing_->over(offset, kPaletteColours - 1);
  }

  // Black first, and ramps nearly throughout.
  bool looksLikePalette(std::size_t offset) const {
    if (run_[offset] != 0 || run_[offset + 1] != 0 || run_[offset + 2] != 0) return false;
    const int steps = steps_->over(offset, kPaletteColours - 1);
    const int jumps = differing_->over(offset, kPaletteColours - 1) - steps;
    return steps >= static_cast<int>(kFewestRampSteps) && kFewestStepsPerJump * jumps <= steps;
  }

  // How many entries have three equal channels: a grey ramp's mark.
  int greyEntries(std::size_t offset) const { return equal_->over(offset, kPaletteColours); }

  // Whether the entries read from `offset` look more like a palette than
  // those read one or two bytes off.
  bool standsOut(std::size_t offset) const {
    bool byScore = true, byGrey = true;
    const int grey = greyEntries(offset);
    for (const std::ptrdiff_t shift : {-2, -1, 1, 2}) {
      const std::ptrdiff_t other = static_cast<std::ptrdiff_t>(offset) + shift;
      if (other < 0 || other >= static_cast<std::ptrdiff_t>(count())) continue;
      const auto at = static_cast<std::size_t>(other);
      byScore = byScore && score(at) + kAlignmentMargin <= score(offset);
      byGrey = byGrey && greyEntries(at) + kGreyMargin <= grey;
    }
    return byScore || (byGrey && grey >= kFewestGreyEntries);
  }

 private:
  std::span<const std::uint8_t> run_;
  std::optional<EntrySums> steps_, differing_, equal_;
};

struct Candidate {
  std::size_t offset = 0;
  int score = 0;
  RecognisedPalette palette;
};

// The palettes of one run of low bytes starting at `start`, overlapping
// candidates giving the best of them.
void addPalettesOfRun(std::span<const std::uint8_t> run, std::size_t start, std::vector<PaletteAt>& found) {
  // No candidate starts anywhere but at black: without any, the run costs no more.
  static constexpr std::uint8_t kBlack[] = {0, 0, 0};
  const std::span<const std::uint8_t> starts = run.first(run.size() - kVgaFileSize + 3);
  if (std::search(starts.begin(), starts.end(), std::begin(kBlack), std::end(kBlack)) == starts.end()) return;
  const RunCandidates candidates(run);
  std::vector<Candidate> accepted;
  for (std::size_t offset = 0; offset < candidates.count(); ++offset) {
    if (!candidates.looksLikePalette(offset) || !candidates.standsOut(offset)) continue;
    if (auto palette = recogniseVga(run.subspan(offset, kVgaFileSize))) {
      // Grey entries count twice: a grey palette read a byte off has as many
      // steps, or more where entries repeat, but fewer grey entries.
      accepted.push_back({offset, candidates.score(offset) + 2 * candidates.greyEntries(offset), std::move(*palette)});
    }
  }
  std::ranges::stable_sort(accepted, std::ranges::greater(), &Candidate::score);
  std::vector<PaletteAt> taken;
  for (Candidate& candidate : accepted) {
    const bool overlaps = std::ranges::any_of(taken, [&](const PaletteAt& other) {
      return candidate.offset + kVgaFileSize > other.offset && other.offset + kVgaFileSize > candidate.offset;
    });
    if (!overlaps) taken.push_back({candidate.offset, std::move(candidate.palette)});
  }
  std::ranges::sort(taken, std::ranges::less(), &PaletteAt::offset);
  for (PaletteAt& palette : taken) {
    palette.offset += start;
    found.push_back(std::move(palette));
  }
}

}  // namespace

std::vector<PaletteAt> palettesWithin(std::span<const std::uint8_t> bytes) {
  // Every run of 768 low bytes holds a whole aligned block of 256, so only
  // the blocks need a look at every byte, one that the compiler makes wide;
  // a block all low is widened to its run byte by byte.
  constexpr std::size_t kBlock = 256;
  static_assert(kVgaFileSize >= 2 * kBlock - 1);
  const auto isLow = [](std::uint8_t value) { return value <= kVgaBrightest; };
  std::vector<PaletteAt> found;
  std::size_t looked = 0;  // bytes before this belong to runs already taken
  for (std::size_t block = 0; block + kBlock <= bytes.size(); block += kBlock) {
    if (block < looked || !isLow(*std::max_element(bytes.begin() + static_cast<std::ptrdiff_t>(block),
                                                   bytes.begin() + static_cast<std::ptrdiff_t>(block + kBlock)))) {
      continue;
    }
    std::size_t start = block, end = block + kBlock;
    while (start > looked && isLow(bytes[start - 1])) --start;
    while (end < bytes.size() && isLow(bytes[end])) ++end;
    if (end - start >= kVgaFileSize) addPalettesOfRun(bytes.subspan(start, end - start), start, found);
    looked = end;
  }
  return found;
}

bool mayBePalette(std::span<const std::uint8_t> bytes) {
  return bytes.size() == kVgaFileSize || startsWith(bytes, kJascStart) || startsWith(bytes, kGimpStart);
}

std::optional<RecognisedPalette> recognisePalette(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, kJascStart) || startsWith(bytes, kGimpStart)) return recogniseText(bytes);
  if (bytes.size() == kVgaFileSize) return recogniseVga(bytes);
  return std::nullopt;
}

}  // namespace uakm::pictures
