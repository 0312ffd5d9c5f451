// The LZW code stream: codes of 9 to 13 bits packed least significant bit
// first, beginning with kClear and ending with kEnd, the last byte filled up
// with zero bits. There is no header, length or checksum.
//
// Typical use:
//
//   auto table = std::make_unique<lzw::CodeTable>();  // one per run; starts reset
//   lzw::encodeStream(*table, input, output);         // whole input -> one stream
//   output.flush();
//
//   lzw::DecodeResult result = lzw::decodeStream(*table, input, output);
//   output.flush();                                   // result.damaged tells the rest,
//                                                     // badCode and cutShort where
//
// A CodeTable is about 290 KiB: give it static or heap storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "byte_io.h"
#include "code_table.h"
#include "stream_fault.h"

namespace lzw {

// Appends `code` in `width` bits above the `bitsUsed` bits held in `buffer`
// and writes out every whole byte, lowest first. Between calls bitsUsed is 0..7.
void writeCode(ByteWriter& output, std::int32_t& buffer, std::int32_t& bitsUsed,
               int width, int code);

// Encodes everything `input` still holds into one complete code stream.
// `table` must be freshly reset; it is reset again each time it fills.
// A read error ends the input early: check input.failed() afterwards.
void encodeStream(CodeTable& table, ByteReader& input, ByteWriter& output);

// Whether a stream is exactly what encodeStream writes for the bytes it
// decodes to, possibly followed by other bytes.
enum class OwnStream : std::uint8_t {
  cannotTell,  // not judged, or a read error hid part of the stream
  own,
  notOwn,
};

struct DecodeResult {
  // A code above nextCode, a first code after kClear that is not a single
  // byte, or input that ended before kEnd. The bytes are decoded all the same.
  bool damaged = false;
  // kEnd was completed by bit 0 of a byte that held nothing else of the
  // stream. This happens when the decoder reads kEnd one bit wider than the
  // encoder wrote it; that byte then belongs to whatever follows the stream,
  // and a caller reading on may want to step back over it (ByteReader::unget).
  bool endTookFreshByte = false;
  // Bytes taken from the input: up to and including the one that completed
  // kEnd, or all of them when kEnd never came.
  std::uint64_t length = 0;
  // What made the stream damaged: the first code the decoder could not take
  // as written, and the input ending before kEnd.
  std::optional<StreamFault> badCode;
  std::optional<StreamFault> cutShort;
  // Only decodeAndJudgeStream() judges. For an own stream, ownLength is the
  // size of the encoder's stream: `length`, or one byte less when
  // endTookFreshByte (that byte is no part of it).
  OwnStream own = OwnStream::cannotTell;
  std::uint64_t ownLength = 0;
};

// Decodes one stream from the input's current position until kEnd or the end
// of the input, and leaves the input on the byte after the one that completed
// kEnd. The table is not reset first: each stream's leading kClear does that,
// so a stream without one decodes against whatever the table holds.
// Allocates nothing; it uses about 240 KiB of stack.
DecodeResult decodeStream(CodeTable& table, ByteReader& input, ByteWriter& output);

// The same, with the decoder's memory in `workspace` instead of on the stack
// when it holds kDecodeWorkspaceBytes aligned to 64 (on the stack otherwise):
// a caller that keeps that memory in large pages spares a small run a page
// fault for every 4 KiB it touches.
inline constexpr std::size_t kDecodeWorkspaceBytes = 240 * 1024;
DecodeResult decodeStream(CodeTable& table, ByteReader& input, ByteWriter& output,
                          std::span<std::byte> workspace);

// The same decoding, which also tells whether the stream is the encoder's
// own (`own` and `ownLength`) from the table entries it records on the way:
// one table look-up per code, far less than encoding the bytes again. It
// decides on every stream read without a read error. Allocates nothing; it
// uses about 75 KiB more stack than decodeStream.
DecodeResult decodeAndJudgeStream(CodeTable& table, ByteReader& input, ByteWriter& output);

}  // namespace lzw
