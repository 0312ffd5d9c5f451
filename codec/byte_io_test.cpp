/*
 * Tests the reader and writer against scripted callbacks. Chunks hands out one preset part per
 * fill and then reports the end or an error, appendToVector collects drained bytes, and refuse
 * rejects every hand-over. Each test crosses a window or buffer boundary, so refill, drain,
 * peek/skip/unget and the caller-buffer constructors are checked for order and position.
 */
#include "byte_io.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory_codec.h"

namespace lzw {
namespace {

// Each fill returns one whole part, so the part sizes fix exactly where the reader's windows begin
// and end.
struct Chunks {
  std::vector<std::vector<std::uint8_t>> parts;
  std::size_t next = 0;
  bool failAtEnd = false;
};

std::ptrdiff_t fillFromChunks(void* source, std::uint8_t* buffer, std::size_t capacity) {
  auto& chunks = *static_cast<Chunks*>(source);
  // Past the last part this returns -1 when failAtEnd is set, which the reader turns into end of
  // input plus failed().
  if (chunks.next == chunks.parts.size()) return chunks.failAtEnd ? -1 : 0;
  const auto& part = chunks.parts[chunks.next++];
  EXPECT_LE(part.size(), capacity);
  std::copy(part.begin(), part.end(), buffer);
  return static_cast<std::ptrdiff_t>(part.size());
}

TEST(ByteReader, ReadsAcrossRefillsAndCountsPosition) {
  Chunks chunks{{{1, 2}, {3}, {4, 5, 6}}};
  ByteReader reader(fillFromChunks, &chunks);
  EXPECT_EQ(reader.get(), 1);
  std::uint8_t block[4] = {};
  // This read spans three windows: 2 from the first, then 3, then 4 and 5, leaving 6 buffered.
  // That makes the position 3 consumed + 2 = 5.
  EXPECT_EQ(reader.read(block, 4), 4u);
  EXPECT_EQ(block[3], 5);
  EXPECT_EQ(reader.position(), 5u);
  EXPECT_EQ(reader.get(), 6);
  reader.unget();
  EXPECT_EQ(reader.position(), 5u);
  EXPECT_EQ(reader.get(), 6);
  EXPECT_EQ(reader.get(), -1);
  EXPECT_FALSE(reader.failed());
}

TEST(ByteReader, ReadErrorEndsInputAndIsRemembered) {
  Chunks chunks{{{9}}, 0, true};
  ByteReader reader(fillFromChunks, &chunks);
  EXPECT_EQ(reader.get(), 9);
  EXPECT_EQ(reader.get(), -1);
  EXPECT_TRUE(reader.failed());
}

bool refuse(void*, const std::uint8_t*, std::size_t) { return false; }

TEST(ByteWriter, DeliversEverythingInOrderAcrossBufferFills) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> expected;
  {
    ByteWriter writer(appendToVector, &out);
    // The kIoBufferSize + 10 puts force one drain, and the 2 * kIoBufferSize write then drains
    // twice more, within its own copy loop.
    for (std::size_t i = 0; i < kIoBufferSize + 10; ++i) {
      writer.put(static_cast<std::uint8_t>(i));
      expected.push_back(static_cast<std::uint8_t>(i));
    }
    std::vector<std::uint8_t> block(2 * kIoBufferSize, 0xAB);
    writer.write(block.data(), block.size());
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_TRUE(writer.flush());
  }
  EXPECT_EQ(out, expected);
}

TEST(ByteWriter, RefusedDrainIsReportedByFlush) {
  ByteWriter writer(refuse, nullptr);
  writer.put(1);
  // put() only buffers, so the refusal first shows at flush(), which drains and latches failed_.
  EXPECT_FALSE(writer.flush());
  EXPECT_TRUE(writer.failed());
}

TEST(ByteReader, PeekShowsBufferedBytesAndSkipHandsThemOut) {
  Chunks chunks{{{1, 2, 3}, {4}}};
  ByteReader reader(fillFromChunks, &chunks);
  auto window = reader.peek();
  ASSERT_EQ(window.size(), 3u);
  EXPECT_EQ(window[0], 1);
  reader.skip(2);
  EXPECT_EQ(reader.position(), 2u);
  reader.unget();  // steps back over a skipped byte as over a got one
  EXPECT_EQ(reader.get(), 2);
  reader.skip(1);
  window = reader.peek();  // refilled
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(window[0], 4);
  reader.skip(1);
  // With no parts left, peek() refills, gets 0 and returns an empty span; the 1 byte of the spent
  // window lifts consumedBefore_ to 4.
  EXPECT_TRUE(reader.peek().empty());
  EXPECT_EQ(reader.position(), 4u);
}

TEST(ByteWriter, ReservedBytesCountInOrderWithPutBytes) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> expected;
  {
    ByteWriter writer(appendToVector, &out);
    for (std::size_t round = 0; round < 40; ++round) {
      writer.put(static_cast<std::uint8_t>(round));
      expected.push_back(static_cast<std::uint8_t>(round));
      // Large enough that the buffer has to be handed over on the way.
      const std::size_t count = 5000 + round;
      // commit() alone decides what is delivered: the next put() writes over the uncommitted tail,
      // and reserve() drains whenever the request does not fit.
      std::uint8_t* room = writer.reserve(count + 16);
      for (std::size_t i = 0; i < count + 16; ++i) room[i] = static_cast<std::uint8_t>(i * 7 + round);
      writer.commit(count);  // the 16 extra bytes were scratch
      for (std::size_t i = 0; i < count; ++i) expected.push_back(static_cast<std::uint8_t>(i * 7 + round));
    }
    EXPECT_TRUE(writer.flush());
  }
  EXPECT_EQ(out, expected);
}


TEST(ByteIo, ReaderAndWriterBufferInTheCallersMemory) {
  std::vector<std::uint8_t> readerBuffer(kIoBufferSize);
  Chunks chunks{{{1, 2}, {3}}};
  ByteReader reader(fillFromChunks, &chunks, std::span<std::uint8_t, kIoBufferSize>(readerBuffer));
  EXPECT_EQ(reader.get(), 1);
  // The reader fills the caller's vector itself: both bytes of the first part sit there, and the
  // next refill overwrites index 0.
  EXPECT_EQ(readerBuffer[1], 2);
  EXPECT_EQ(reader.get(), 2);
  EXPECT_EQ(reader.get(), 3);
  EXPECT_EQ(readerBuffer[0], 3);
  EXPECT_EQ(reader.get(), -1);

  std::vector<std::uint8_t> writerBuffer(kIoBufferSize);
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> expected;
  ByteWriter writer(appendToVector, &out, std::span<std::uint8_t, kIoBufferSize>(writerBuffer));
  for (std::size_t i = 0; i < kIoBufferSize + 3; ++i) {
    writer.put(static_cast<std::uint8_t>(i * 3));
    expected.push_back(static_cast<std::uint8_t>(i * 3));
  }
  // The put that found the buffer full drained exactly one buffer's worth; the 3 extra bytes sit
  // at indices 0 to 2 of the caller's memory.
  EXPECT_EQ(out.size(), kIoBufferSize);
  EXPECT_EQ(writerBuffer[2], static_cast<std::uint8_t>((kIoBufferSize + 2) * 3));
  EXPECT_TRUE(writer.flush());
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace lzw
