#include "uakm/files/input_reading.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <ios>
#include <system_error>

#include "uakm/core/recognise.h"
#include "uakm/pictures/palette_twin.h"
#include "uakm/utilities/thread_objects.h"

namespace uakm {

namespace {

// Reads the file at `location` into `buffer` from its start and returns its
// length, or nothing and `error` says why. The buffer grows when it must and
// is never shrunk nor cleared, so a buffer used again costs no zero-filling
// and no fresh pages. In pieces, so that a file whose size is not known in
// advance (a pipe, a device) is read whole too.
std::optional<std::size_t> readInto(const std::filesystem::path& location, Bytes& buffer, std::string& error) {
  constexpr std::size_t kPiece = 1 << 20;
  errno = 0;
  std::ifstream file(location, std::ios::binary);
  std::error_code sizeError;
  if (std::filesystem::is_regular_file(location, sizeError)) {
    // A file of known size is read in one piece of just that size (and a
    // byte to see its end): many small files must not each cost a large
    // zero-filled buffer.
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(location, sizeError)) + 1;
    if (!sizeError && buffer.size() < size) buffer.resize(size);
  }
  std::size_t length = 0;
  while (file) {
    if (length == buffer.size()) buffer.resize(length + kPiece);
    file.read(reinterpret_cast<char*>(buffer.data() + length), static_cast<std::streamsize>(buffer.size() - length));
    length += static_cast<std::size_t>(file.gcount());
  }
  if (file.eof() && !file.bad()) return length;
  error = errno ? std::generic_category().message(errno) : "it could not be read whole";
  return std::nullopt;
}

}  // namespace

std::optional<Bytes> readWholeFile(const std::filesystem::path& location, std::string& error) {
  Bytes bytes;
  const std::optional<std::size_t> length = readInto(location, bytes, error);
  if (!length) return std::nullopt;
  bytes.resize(*length);
  return bytes;
}

GlancedInput glanceAtInput(const std::filesystem::path& location) {
  GlancedInput glanced;
  std::error_code sizeError;
  glanced.size = std::filesystem::file_size(location, sizeError);
  errno = 0;
  std::ifstream file(location, std::ios::binary);
  Bytes start;
  // Reads on until `start` holds the file's first `count` bytes, or all of it.
  const auto readTo = [&](std::uint64_t count) {
    const std::size_t from = start.size();
    const auto to = static_cast<std::size_t>(std::min(count, glanced.size));
    if (to <= from) return true;
    start.resize(to);
    file.read(reinterpret_cast<char*>(start.data() + from), static_cast<std::streamsize>(to - from));
    return static_cast<std::size_t>(file.gcount()) == to - from;
  };
  if (sizeError || !file || !readTo(kBytesToStart) || !readTo(bytesToRecognise(start))) {
    glanced.readable = false;
    glanced.error = sizeError ? sizeError.message() : errno ? std::generic_category().message(errno) : "it could not be read";
    return glanced;
  }
  glanced.format = recogniseStart(start, glanced.size);
  // A palette file is small: told from all of its bytes.
  if (!glanced.format && glanced.size == pictures::kVgaPaletteBytes && readTo(glanced.size)) glanced.format = formatOf(start);
  return glanced;
}

std::optional<Format> formatOf(std::span<const std::uint8_t> bytes) {
  if (const std::optional<Format> format = recognise(bytes)) return format;
  if (pictures::hasPaletteTwin(bytes)) return Format::palette;
  return std::nullopt;
}

ReadInput readInput(const InputFile& input, std::optional<Format> forced, bool findPalettesInside) {
  ReadInput result;
  // The image keeps copies of what it needs, so the file's bytes can go
  // into a buffer that this thread reads every input into.
  struct ReadBuffer;
  Bytes& buffer = threadObject<Bytes, ReadBuffer>();
  const std::optional<std::size_t> length = readInto(input.location, buffer, result.error);
  if (!length) {
    result.state = ReadInput::State::unreadable;
    return result;
  }
  const std::span<const std::uint8_t> bytes(buffer.data(), *length);
  result.size = bytes.size();
  // A palette's bytes may look like a game format by chance, so it is looked for either way.
  if (pictures::mayBePalette(bytes)) result.palette = pictures::recognisePalette(bytes);
  const std::optional<Format> format = input.named && forced ? forced : formatOf(bytes);
  const bool hasMembers = format && *format != Format::dbe;
  if (findPalettesInside && !hasMembers && bytes.size() > pictures::kPaletteColours * 3) {
    result.palettesInside = pictures::palettesWithin(bytes);
  }
  if (!format) {
    result.state = ReadInput::State::notRecognised;
    return result;
  }
  result.image = readImage(bytes, *format);
  return result;
}

}  // namespace uakm
