/*
 * Reads one input file whole, chooses its format and builds its image. It also turns formats and
 * problems into text for messages.
 */
#include "input_reading.h"

#include <cerrno>
#include <fstream>
#include <ios>
#include <system_error>

namespace uakm {

namespace {

std::optional<Bytes> readWholeFile(const std::filesystem::path& location, std::string& error) {
  errno = 0;
  std::ifstream file(location, std::ios::binary | std::ios::ate);
  // The file is opened at its end so tellg gives the size; a file that did not open gives -1 and
  // goes straight to the error.
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  Bytes bytes;
  if (size >= 0 && file.seekg(0)) {
    bytes.resize(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    // A short read fails the whole call, while an empty file reads as zero bytes and succeeds.
    if (file.gcount() == size) return bytes;
  }
  error = errno ? std::generic_category().message(errno) : "it could not be read whole";
  return std::nullopt;
}

}  // namespace

ReadInput readInput(const InputFile& input, std::optional<Format> forced) {
  ReadInput result;
  const std::optional<Bytes> bytes = readWholeFile(input.location, result.error);
  if (!bytes) {
    result.state = ReadInput::State::unreadable;
    return result;
  }
  result.size = bytes->size();
  // A forced format applies only when input.named is set; every other input is recognised from its
  // bytes.
  const std::optional<Format> format = input.named && forced ? forced : recognise(*bytes);
  if (!format) {
    result.state = ReadInput::State::notRecognised;
    return result;
  }
  result.image = readImage(*bytes, *format);
  return result;
}

std::string formatTitle(Format format) {
  switch (format) {
    case Format::entryArchive: return "entry archive";
    case Format::ap: return "AP archive";
    case Format::dbe: return "DBE file";
    case Format::stream: return "code stream";
  }
  // Any format the switch does not list gets an empty title.
  return {};
}

std::string describeProblem(const FileImage& image, const Problem& problem) {
  std::string text;
  // Only archives name a member. For example, index 2 of an entry archive whose member is "x", at
  // offset 10, gives: member 3 "x" at byte 10: followed by the problem text.
  if (problem.member && (image.format == Format::entryArchive || image.format == Format::ap)) {
    text = "member " + std::to_string(*problem.member + 1);
    if (image.format == Format::entryArchive) text += " \"" + image.members.at(*problem.member).name + "\"";
    text += " ";
  }
  return text + "at byte " + std::to_string(problem.offset) + ": " + problem.what;
}

}  // namespace uakm
