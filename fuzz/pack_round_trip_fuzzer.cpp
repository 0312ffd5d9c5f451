// Read, then pack: for arbitrary bytes that uakm reads as a sound file,
// whether recognised by their content or read as each format in turn,
// packing the image gives back the very same bytes, also after its layout
// has travelled through JSON as it does in the manifest.
#include <algorithm>
#include <span>

#include "fuzz_target.h"
#include "uakm/core/layout_json.h"
#include "uakm/core/pack_image.h"

namespace {

using fuzz::require;

uakm::FileImage withLayoutThroughJson(const uakm::FileImage& image) {
  uakm::FileImage copy = image;
  const auto text = uakm::fileLayoutToJson(image).dump();
  uakm::fileLayoutFromJson(nlohmann::json::parse(text), copy);
  for (uakm::Member& member : copy.members) {
    const auto memberText = uakm::memberLayoutToJson(image, member).dump();
    uakm::memberLayoutFromJson(nlohmann::json::parse(memberText), image.format, member);
  }
  return copy;
}

void requirePackedBack(std::span<const std::uint8_t> file, uakm::Format format) {
  const uakm::FileImage image = uakm::readImage(file, format);
  if (!image.sound()) return;
  const auto same = [&](const uakm::PackOutcome& outcome) {
    return !outcome.refusal && std::ranges::equal(outcome.file, file) && outcome.notes.empty();
  };
  require(same(uakm::packImage(image)), "a sound file packs back to its own bytes");
  require(same(uakm::packImage(withLayoutThroughJson(image))), "so it does with its layout through JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  if (const auto format = uakm::recognise(file)) {
    require(uakm::readImage(file, *format).format == *format, "a file is read as the format it was recognised as");
  }
  for (uakm::Format format : {uakm::Format::entryArchive, uakm::Format::ap, uakm::Format::dbe, uakm::Format::stream}) {
    requirePackedBack(file, format);
  }
  return 0;
}
