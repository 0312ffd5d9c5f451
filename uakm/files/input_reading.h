// An input file read into memory and into its members.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "uakm/core/file_image.h"
#include "uakm/files/input_walk.h"

namespace uakm {

struct ReadInput {
  enum class State { read, notRecognised, unreadable };
  State state = State::read;
  FileImage image;         // when read
  std::uint64_t size = 0;  // of the file, in bytes
  std::string error;       // when unreadable: why
};

// The bytes of the file at `location`, or nothing and `error` says why.
std::optional<Bytes> readWholeFile(const std::filesystem::path& location, std::string& error);

// The format is told by the content; `forced` overrides it for files named on
// the command line.
ReadInput readInput(const InputFile& input, std::optional<Format> forced);

// "entry archive", "AP archive", "DBE file", "code stream"
std::string formatTitle(Format format);

// "member 2 \"name\" at byte 1234: stream ends before END"; the member part
// is left out for problems of the file itself and in a one-member format.
std::string describeProblem(const FileImage& image, const Problem& problem);

}  // namespace uakm
