// A palette file has no structure of its own to keep: its one member is
// all its bytes, stored.
#include "uakm/core/image_packers.h"
#include "uakm/core/image_readers.h"

namespace uakm {

FileImage readPaletteFile(std::span<const std::uint8_t> file) {
  FileImage image;
  image.format = Format::palette;
  Member member;
  member.storedLength = file.size();
  member.content.assign(file.begin(), file.end());
  image.members.push_back(std::move(member));
  return image;
}

PackOutcome packPaletteFile(const FileImage& image) {
  if (image.members.size() != 1) return refused("a palette file holds exactly one member");
  PackOutcome outcome;
  outcome.file = image.members.front().content;
  return outcome;
}

}  // namespace uakm
