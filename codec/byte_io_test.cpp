#include "byte_io.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory_codec.h"

namespace lzw {
namespace {

struct Chunks {
  std::vector<std::vector<std::uint8_t>> parts;
  std::size_t next = 0;
  bool failAtEnd = false;
};

std::ptrdiff_t fillFromChunks(void* source, std::uint8_t* buffer, std::size_t capacity) {
  auto& chunks = *static_cast<Chunks*>(source);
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
  EXPECT_FALSE(writer.flush());
  EXPECT_TRUE(writer.failed());
}

}  // namespace
}  // namespace lzw
