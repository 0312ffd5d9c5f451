// How uakm words what it says: counts and the problems of a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "uakm/core/file_image.h"

namespace uakm {

// "1 file", "2 files"
std::string counted(std::size_t count, std::string_view noun);

// "member 2 \"name\" at byte 1234: stream ends before END"; the member part
// is left out for problems of the file itself and in a one-member format.
std::string describeProblem(const FileImage& image, const Problem& problem);

}  // namespace uakm
