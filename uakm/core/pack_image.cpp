#include "uakm/core/pack_image.h"

#include <algorithm>

#include "uakm/core/image_packers.h"

namespace uakm {

namespace {

// The packers aim at files that read back as their members; this makes
// sure, so that nothing unreadable is ever handed out as a success.
bool readsBackAsItsMembers(const FileImage& image, const Bytes& file) {
  const FileImage back = readImage(file, image.format);
  if (back.members.size() != image.members.size()) return false;
  for (std::size_t i = 0; i < back.members.size(); ++i) {
    if (back.members[i].content != image.members[i].content) return false;
    if (image.format == Format::entryArchive && back.members[i].name != image.members[i].name) return false;
  }
  return true;
}

}  // namespace

PackOutcome packImage(const FileImage& image) {
  PackOutcome outcome;
  switch (image.format) {
    case Format::entryArchive:
      outcome = packEntryArchive(image);
      break;
    case Format::ap:
      outcome = packApArchive(image);
      break;
    case Format::dbe:
    case Format::stream:
      outcome = packSingleStream(image);
      break;
    case Format::palette:
      outcome = packPaletteFile(image);
      break;
  }
  const bool damaged = !image.sound() || std::any_of(image.members.begin(), image.members.end(),
                                                     [](const Member& member) { return member.damaged; });
  if (!outcome.refusal && !damaged && !readsBackAsItsMembers(image, outcome.file)) {
    return refused("the packed file would not read back as its members");
  }
  return outcome;
}

}  // namespace uakm
