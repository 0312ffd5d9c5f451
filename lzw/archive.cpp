#include "archive.h"

#include <cstdio>

#include "codec/code_stream.h"
#include "entry_header.h"
#include "file_stream.h"
#include "member_name.h"

namespace lzw {

namespace {

void reportCorruption() { std::printf("Possible data corruption detected\n"); }

void reportNotCreated(const EntryHeader& header) {
  std::printf("Error creating output file: %s\n", header.name.c_str());
}

void announce(const EntryHeader& header) {
  if (header.compressed) {
    std::printf("Decompressing file: %s, %d bytes, compressed in %d bytes\n", header.name.c_str(),
                header.size, header.compressedSize);
  } else {
    std::printf("Extracting file: %s, %d bytes\n", header.name.c_str(), header.size);
  }
}

bool dropBytes(void*, const std::uint8_t*, std::size_t) { return true; }

struct MemberData {
  bool complete = true;  // every stored byte was there, or the stream was sound
  // The decoder took END's last bit from a byte of its own and that byte was
  // handed back, so the next header may begin there or one byte later.
  bool nextHeaderMayStartLater = false;
};

// A size of zero or less copies nothing.
bool copyStored(ByteReader& input, ByteWriter& output, std::int32_t size) {
  for (std::int32_t left = size; left > 0; --left) {
    const int byte = input.get();
    if (byte < 0) return false;
    output.put(static_cast<std::uint8_t>(byte));
  }
  return true;
}

MemberData moveData(CodeTable& dic, ByteReader& input, ByteWriter& output,
                    const EntryHeader& header) {
  if (!header.compressed) return {copyStored(input, output, header.size), false};
  const DecodeResult decoded = decodeStream(dic, input, output);
  if (decoded.endTookFreshByte) input.unget();
  return {!decoded.damaged, decoded.endTookFreshByte};
}

class ArchiveWalk {
 public:
  ArchiveWalk(CodeTable& dic, ByteReader& input) : dic_(dic), input_(input) {}

  int run() {
    for (;;) {
      const HeaderRead next = readEntryHeader(input_, nextHeaderMayStartLater_);
      if (next.endOfArchive) return sound_ ? 0 : 1;
      if (!next.header) {
        reportCorruption();
        return 1;
      }
      if (!unpackMember(*next.header)) return 1;
    }
  }

 private:
  // False when the walk cannot go on.
  bool unpackMember(const EntryHeader& header) {
    if (!staysInWorkingFolder(header.name)) {
      skipMember(header);
      return true;
    }
    OutputFile output;
    if (!output.create(header.name.c_str())) {
      reportNotCreated(header);
      return false;
    }
    announce(header);
    const MemberData data = moveData(dic_, input_, output.writer(), header);
    if (!output.close()) {
      std::printf("Error writing output file: %s\n", header.name.c_str());
      sound_ = false;
    }
    finishMember(data);
    return true;
  }

  // The member's data still has to be read past, so the walk can go on.
  void skipMember(const EntryHeader& header) {
    reportNotCreated(header);
    sound_ = false;
    ByteWriter nowhere(dropBytes, nullptr);
    finishMember(moveData(dic_, input_, nowhere, header));
  }

  void finishMember(const MemberData& data) {
    nextHeaderMayStartLater_ = data.nextHeaderMayStartLater;
    if (!data.complete) {
      reportCorruption();
      sound_ = false;
    }
  }

  CodeTable& dic_;
  ByteReader& input_;
  bool sound_ = true;
  bool nextHeaderMayStartLater_ = false;
};

}  // namespace

int unpackArchive(CodeTable& dic, ByteReader& input) { return ArchiveWalk(dic, input).run(); }

}  // namespace lzw
