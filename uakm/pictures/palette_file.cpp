/*
 * Turns a palette file's bytes into a PaletteRead: the palette, the form it was read as, how many
 * colours the file itself gave, or a message when refused. readPaletteFile rejects a PNG signature
 * and drops a UTF-8 byte order mark. It then picks a reader by the trimmed first line, "JASC-PAL"
 * or "GIMP Palette", and only after that falls back on the byte count, so a text of the RGB size
 * is still read as text. The two text readers share linesOf, nextWord, number and takeColour, and
 * report positions through lineMessage. Every success passes through accepted; paletteFromPng is
 * the separate route for entries of a decoded PNG.
 */
#include "uakm/pictures/palette_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace uakm::pictures {

namespace {

// Three bytes, r, g and b, per palette entry; readRgb indexes up to 3 * i + 2 for every entry, so
// it is only called on exactly this many bytes.
constexpr std::size_t kRgbFileSize = kPaletteColours * 3;
// The largest 6-bit value: a file none of whose bytes exceeds it is taken as a VGA palette.
constexpr std::uint8_t kVgaLargest = 63;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Compared with a file's first eight bytes by looksLikePng.
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Keeps the form so the caller knows which reader refused; the colour count is 0.
PaletteRead refused(PaletteForm form, std::string error) { return {std::nullopt, std::move(error), form, 0}; }

// The count is of the colours given, taken before paddedPalette fills the rest, so a three-colour
// JASC file reports 3.
PaletteRead accepted(PaletteForm form, std::span<const Rgb> colours) {
  return {paddedPalette(colours), {}, form, colours.size()};
}

std::uint8_t fromVga(std::uint8_t value) { return widenVga(value); }

PaletteRead readRgb(std::span<const std::uint8_t> bytes) {
  // Decided over the whole file: a single byte of 64 or more makes every entry read as 8-bit, so
  // an entry of (63, 62, 61) then stays as it is instead of being widened.
  const bool vga = std::ranges::all_of(bytes, [](std::uint8_t value) { return value <= kVgaLargest; });
  std::vector<Rgb> colours;
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    Rgb colour{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    if (vga) colour = {fromVga(colour.r), fromVga(colour.g), fromVga(colour.b)};
    colours.push_back(colour);
  }
  return accepted(vga ? PaletteForm::vgaRgb : PaletteForm::rgb, colours);
}

// Carriage returns go with spaces and tabs, so a CR LF line such as "0100\r" compares equal to
// "0100".
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits on LF only and keeps empty lines, so lines[i] is file line i + 1. A trailing newline adds
// no empty last line, and a last line without one is still taken because find's npos is clamped to
// the size.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(trimmed(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

// Shown in a message: printable ASCII as it is, the rest as '?', cut short.
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  for (char c : text.substr(0, 40)) shown += (c >= ' ' && c <= '~') ? c : '?';
  return shown + (text.size() > 40 ? "...\"" : "\"");
}

std::string lineMessage(std::size_t index, std::string_view what) {
  return "line " + std::to_string(index + 1) + ": " + std::string(what);
}

// The next whitespace-separated word of `text`, taken off its front.
std::string_view nextWord(std::string_view& text) {
  // At the end of a line the word is empty, which number refuses; that is how "1 2" reports found
  // "".
  text = trimmed(text);
  const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

std::optional<unsigned> number(std::string_view word) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Refuses an empty word, a sign as in "-2", a value too large for unsigned, and any trailing
  // character: for "0x10", from_chars stops after the 0, so end falls short.
  if (word.empty() || error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// "r g b" at the front of a line; the rest of the line is left in `text`.
// An error message when the line does not begin so.
std::optional<std::string> takeColour(std::string_view& text, Rgb& colour) {
  // colour is written only after all three values parse, so on an error the caller's colour is
  // left unchanged.
  std::array<std::uint8_t, 3> values{};
  for (std::uint8_t& value : values) {
    const std::string_view word = nextWord(text);
    const auto parsed = number(word);
    if (!parsed) return "expected three numbers r g b, found " + quoted(word);
    // Checked apart from parsing so the message can quote the value, as in "the value 256 is over
    // 255".
    if (*parsed > 255) return "the value " + std::string(word) + " is over 255";
    value = static_cast<std::uint8_t>(*parsed);
  }
  colour = {values[0], values[1], values[2]};
  return std::nullopt;
}

// The caller has already matched lines[0]; lines[1] must be the version, lines[2] the count, and
// the colours follow from lines[3].
PaletteRead readJasc(const std::vector<std::string_view>& lines) {
  const auto refuse = [](std::string error) { return refused(PaletteForm::jasc, "JASC-PAL palette: " + error); };
  if (lines.size() < 2 || lines[1] != "0100") {
    return refuse(lineMessage(1, "the version is " + quoted(lines.size() < 2 ? "" : lines[1]) + ", not \"0100\""));
  }
  // A missing third line is treated like one that is not a number.
  const auto count = lines.size() < 3 ? std::nullopt : number(lines[2]);
  if (!count || *count == 0 || *count > kPaletteColours) {
    return refuse(lineMessage(2, "the number of colours is " + quoted(lines.size() < 3 ? "" : lines[2]) +
                                     ", not a number from 1 to 256"));
  }
  std::vector<Rgb> colours;
  std::size_t index = 3;
  // Stops after count colours or at the last line, leaving index on the first line after the
  // colours for the check below. An empty line among the colours is an error, since takeColour
  // finds no number in it.
  for (; index < lines.size() && colours.size() < *count; ++index) {
    std::string_view rest = lines[index];
    Rgb colour;
    if (auto error = takeColour(rest, colour)) return refuse(lineMessage(index, *error));
    // Unlike GIMP text, nothing may follow the three numbers.
    if (!trimmed(rest).empty()) return refuse(lineMessage(index, "more than three numbers"));
    colours.push_back(colour);
  }
  if (colours.size() < *count) {
    return refuse(std::to_string(*count) + " colours announced, only " + std::to_string(colours.size()) + " given");
  }
  for (; index < lines.size(); ++index) {
    if (!lines[index].empty()) return refuse(lineMessage(index, "more colours than the " + std::to_string(*count) + " announced"));
  }
  return accepted(PaletteForm::jasc, colours);
}

// Such lines are passed over wherever they appear, not only before the first colour.
bool gimpHeaderLine(std::string_view line) {
  return line.empty() || line.starts_with('#') || line.starts_with("Name:") || line.starts_with("Columns:") ||
         line.starts_with("Channels:");
}

PaletteRead readGimp(const std::vector<std::string_view>& lines) {
  const auto refuse = [](std::string error) { return refused(PaletteForm::gimp, "GIMP palette: " + error); };
  std::vector<Rgb> colours;
  // Starts at 1 to pass the "GIMP Palette" line; whatever follows the three numbers, a name or an
  // alpha value, is ignored.
  for (std::size_t index = 1; index < lines.size(); ++index) {
    if (gimpHeaderLine(lines[index])) continue;
    if (colours.size() == kPaletteColours) return refuse(lineMessage(index, "more than 256 colours"));
    std::string_view rest = lines[index];
    Rgb colour;
    if (auto error = takeColour(rest, colour)) return refuse(lineMessage(index, *error));
    colours.push_back(colour);
  }
  // A file of only header, comment or empty lines is refused rather than padded.
  if (colours.empty()) return refuse("no colours");
  return accepted(PaletteForm::gimp, colours);
}

}  // namespace

std::string_view paletteFormName(PaletteForm form) {
  switch (form) {
    case PaletteForm::rgb: return "RGB";
    case PaletteForm::vgaRgb: return "6-bit VGA RGB";
    case PaletteForm::jasc: return "JASC-PAL";
    case PaletteForm::gimp: return "GIMP";
    case PaletteForm::png: return "PNG";
  }
  // Reached only for a value outside the five enumerators.
  return "?";
}

bool looksLikePng(std::span<const std::uint8_t> bytes) {
  // Fewer than eight bytes is never taken as a PNG.
  return bytes.size() >= kPngSignature.size() && std::ranges::equal(bytes.first(kPngSignature.size()), kPngSignature);
}

PaletteRead readPaletteFile(std::span<const std::uint8_t> bytes) {
  // Checked first; the message points to the decoded picture, whose entries paletteFromPng takes.
  if (looksLikePng(bytes)) return refused(PaletteForm::png, "a PNG file: its palette is read from the decoded picture");
  // A view over the same bytes, read as characters for the text checks.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Some editors begin their text with a UTF-8 byte order mark.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // A text without any LF is one line, since npos takes the rest; trimming lets "JASC-PAL\r"
  // match.
  const std::string_view firstLine = trimmed(text.substr(0, text.find('\n')));
  if (firstLine == "JASC-PAL") return readJasc(linesOf(text));
  if (firstLine == "GIMP Palette") return readGimp(linesOf(text));
  // The size is that of the original bytes, byte order mark included, and readRgb gets them
  // unchanged.
  if (bytes.size() == kRgbFileSize) return readRgb(bytes);
  const std::string size = std::to_string(bytes.size()) + " bytes";
  if (bytes.size() < kRgbFileSize) {
    return refused(PaletteForm::rgb, "too short for a palette: " + size + ", where 768 bytes of RGB are expected");
  }
  return refused(PaletteForm::rgb,
                 size + ", neither 768 bytes of RGB nor JASC-PAL or GIMP palette text");
}

PaletteRead paletteFromPng(std::span<const Rgb> entries) {
  // An empty entry list is refused rather than padded.
  if (entries.empty()) return refused(PaletteForm::png, "PNG without a palette: it is not an indexed picture");
  if (entries.size() > kPaletteColours) {
    return refused(PaletteForm::png, "PNG palette of " + std::to_string(entries.size()) + " colours, more than 256");
  }
  return accepted(PaletteForm::png, entries);
}

}  // namespace uakm::pictures
