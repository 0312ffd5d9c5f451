#include "uakm/files/input_reading.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <ios>
#include <system_error>


namespace uakm {

// In pieces, so that a file whose size is not known in advance (a pipe, a
// device) is read whole too.
std::optional<Bytes> readWholeFile(const std::filesystem::path& location, std::string& error) {
  constexpr std::size_t kPiece = 1 << 20;
  errno = 0;
  std::ifstream file(location, std::ios::binary);
  Bytes bytes;
  std::error_code sizeError;
  if (std::filesystem::is_regular_file(location, sizeError)) {
    bytes.reserve(static_cast<std::size_t>(std::filesystem::file_size(location, sizeError)) + 1);
  }
  while (file) {
    const std::size_t had = bytes.size();
    // A file of known size is read in one piece of just that size: many
    // small files must not each cost a large zero-filled buffer.
    bytes.resize(had + (bytes.capacity() > had ? bytes.capacity() - had : kPiece));
    file.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(bytes.size() - had));
    bytes.resize(had + static_cast<std::size_t>(file.gcount()));
  }
  if (file.eof() && !file.bad()) return bytes;
  error = errno ? std::generic_category().message(errno) : "it could not be read whole";
  return std::nullopt;
}

ReadInput readInput(const InputFile& input, std::optional<Format> forced) {
  ReadInput result;
  const std::optional<Bytes> bytes = readWholeFile(input.location, result.error);
  if (!bytes) {
    result.state = ReadInput::State::unreadable;
    return result;
  }
  result.size = bytes->size();
  const std::optional<Format> format = input.named && forced ? forced : recognise(*bytes);
  if (!format) {
    result.state = ReadInput::State::notRecognised;
    return result;
  }
  result.image = readImage(*bytes, *format);
  return result;
}

}  // namespace uakm
