// A compressed member read as the game's tools read it: decoded as far as it
// goes, its faults found, and its stream kept for packing when encoding the
// content afresh would not give the same bytes.
#pragma once

#include <span>
#include <vector>

#include "codec/code_table.h"
#include "file_image.h"
#include "stream_scan.h"

namespace uakm {

// Decodes the stream at the start of `rest` (the file from `offset` on)
// into member.content with `table` as it stands, and adds the faults to
// `problems`. Returns the scan; its length is where the decoder stopped.
StreamScan decodeMember(lzw::CodeTable& table, std::span<const std::uint8_t> rest,
                        std::uint64_t offset, std::size_t index, Member& member,
                        std::vector<Problem>& problems);

// Sets storedLength and the stream part of the layout, once the member's
// bytes in the file are known: from its data offset up to where the next
// part of the file begins.
void keepStream(Member& member, std::span<const std::uint8_t> extent);

}  // namespace uakm
