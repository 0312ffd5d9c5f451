/*
 * Builds the counted nouns and the problem lines of uakm's messages.
 */
#include "uakm/console/wording.h"

#include "uakm/utilities/ascii_text.h"
#include "uakm/utilities/latin1_text.h"

namespace uakm {

std::string counted(std::size_t count, std::string_view noun) {
  // The plural only adds "s": 0 gives "0 files", 1 gives "1 file".
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string describeProblem(const FileImage& image, const Problem& problem) {
  std::string text;
  if (problem.member && !holdsOneMember(image.format)) {
    // Indexes count from 0 but members are shown from 1, so index 1 prints "member 2". Names are
    // converted from Latin-1 and quoted.
    text = "member " + std::to_string(*problem.member + 1);
    if (membersHaveNames(image.format)) {
      text += ' ';
      text += inQuotes(latin1ToUtf8(image.members.at(*problem.member).name));
    }
    text += ' ';
  }
  return text + "at byte " + std::to_string(problem.offset) + ": " + problem.what;
}

}  // namespace uakm
