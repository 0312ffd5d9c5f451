// DBE files and bare code streams: one compressed member each, decoded with a
// fresh table as `lzw d` (and through it Murkle) decodes it.

#include "formats/dbe_header.h"
#include "formats/entry_header.h"
#include "uakm/core/compressed_member.h"
#include "uakm/core/image_readers.h"
#include "uakm/core/thread_tables.h"

namespace uakm {

namespace {

void readStreamMember(FileImage& image, std::span<const std::uint8_t> file, std::size_t offset) {
  Member& member = image.members.emplace_back();
  member.compressed = true;
  member.dataOffset = offset;
  const auto rest = file.subspan(offset);
  const StreamScan scan = decodeMember(resetDecodingTable(), rest, offset, 0, member, image.problems);
  keepStream(member, rest, scan);
}

}  // namespace

FileImage readDbeFile(std::span<const std::uint8_t> file) {
  FileImage image;
  image.format = Format::dbe;
  const std::size_t headerSize = std::min(file.size(), formats::kDbeHeaderSize);
  image.layout.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headerSize));
  if (file.size() < 2 || !formats::isDbeMagic(file[0], file[1])) {
    image.problems.push_back({std::nullopt, 0, "no \"DB\" at the start"});
  }
  if (file.size() < formats::kDbeHeaderSize) {
    image.problems.push_back({std::nullopt, 0, "DBE file shorter than its header"});
    return image;
  }
  const auto payload = file.subspan(formats::kDbeHeaderSize);
  // `lzw d` would take such a payload for an entry archive, so Murkle
  // refuses it and writes nothing.
  if (!payload.empty() && payload[0] == formats::kArchiveMark) {
    Member& member = image.members.emplace_back();
    member.compressed = true;
    member.damaged = true;
    member.dataOffset = formats::kDbeHeaderSize;
    member.storedLength = payload.size();
    member.layout.stream = Bytes(payload.begin(), payload.end());
    image.problems.push_back({0, formats::kDbeHeaderSize, "payload begins with 0x1A, so it is no code stream"});
    return image;
  }
  readStreamMember(image, file, formats::kDbeHeaderSize);
  return image;
}

FileImage readCodeStream(std::span<const std::uint8_t> file) {
  FileImage image;
  image.format = Format::stream;
  readStreamMember(image, file, 0);
  return image;
}

}  // namespace uakm
