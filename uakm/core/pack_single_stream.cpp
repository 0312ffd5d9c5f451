// DBE files and bare code streams: one compressed member.
#include "formats/dbe_header.h"
#include "uakm/core/image_packers.h"

namespace uakm {

namespace {

Bytes dbeHeader(const FileImage& image) {
  Bytes header = image.layout.header;
  if (header.empty()) header.assign(formats::kDbeMagicBytes.begin(), formats::kDbeMagicBytes.end());
  header.resize(formats::kDbeHeaderSize, 0);
  return header;
}

}  // namespace

PackOutcome packSingleStream(const FileImage& image) {
  PackOutcome outcome;
  const bool dbe = image.format == Format::dbe;
  // A DBE file too short for its header has no member; it is kept as found.
  if (dbe && image.members.empty() && image.layout.header.size() < formats::kDbeHeaderSize) {
    outcome.file = image.layout.header;
    return outcome;
  }
  if (image.members.size() != 1) {
    return refused(formatTitleWithArticle(image.format) + " holds exactly one member, not " +
                   std::to_string(image.members.size()));
  }
  if (dbe) outcome.file = dbeHeader(image);
  const Member& member = image.members.front();
  const Bytes stream = memberStream(member, member.unchanged);
  outcome.file.insert(outcome.file.end(), stream.begin(), stream.end());
  return outcome;
}

}  // namespace uakm
