// A compressed member read as the game's tools read it: decoded as far as it
// goes, its faults found, and its stream kept for packing when encoding the
// content afresh would not give the same bytes.
#pragma once

#include <span>
#include <vector>

#include "codec/code_stream.h"
#include "uakm/core/file_image.h"

namespace uakm {

// The decoder's account of a member's stream: where it ends (length,
// endTookFreshByte), what is wrong with it and where.
using StreamScan = lzw::DecodeResult;

// Decodes the stream at the start of `rest` (the file from `offset` on)
// into member.content with `table` as it stands, and adds the faults to
// `problems`. Returns the decoder's account; its length is where it stopped.
StreamScan decodeMember(lzw::CodeTable& table, std::span<const std::uint8_t> rest,
                        std::uint64_t offset, std::size_t index, Member& member,
                        std::vector<Problem>& problems);

// Sets storedLength and the stream part of the layout, once the member's
// bytes in the file are known: from its data offset up to where the next
// part of the file begins. `scan` is what decodeMember returned for the same
// member: where the decoder could tell whether the stream is the encoder's
// own, its word is taken; otherwise the content is encoded to see.
void keepStream(Member& member, std::span<const std::uint8_t> extent, const StreamScan& scan);

}  // namespace uakm
