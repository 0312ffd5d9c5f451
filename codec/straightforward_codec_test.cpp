// The codec's quick paths (pair index, block bit reader and writer, strings
// copied from earlier output) must give exactly the bytes of the plain
// definition, for good streams and damaged ones alike.
#include "straightforward_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "code_stream.h"
#include "memory_codec.h"

namespace lzw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Hands the bytes out in chunks of the given size, so that every boundary
// between two reads of a ByteReader falls somewhere else.
struct ChunkedSource {
  std::span<const std::uint8_t> bytes;
  std::size_t chunk;
  std::size_t next = 0;
};

std::ptrdiff_t fillInChunks(void* source, std::uint8_t* buffer, std::size_t capacity) {
  auto& chunks = *static_cast<ChunkedSource*>(source);
  const std::size_t count = std::min({chunks.chunk, capacity, chunks.bytes.size() - chunks.next});
  std::copy_n(chunks.bytes.begin() + chunks.next, count, buffer);
  chunks.next += count;
  return static_cast<std::ptrdiff_t>(count);
}

Bytes encodeInChunks(const Bytes& input, std::size_t chunk) {
  ChunkedSource source{input, chunk};
  ByteReader reader(fillInChunks, &source);
  Bytes stream;
  ByteWriter writer(appendToVector, &stream);
  auto table = std::make_unique<CodeTable>();
  encodeStream(*table, reader, writer);
  writer.flush();
  return stream;
}

struct Inputs {
  std::mt19937 random{11};

  Bytes text(std::size_t size) {
    static const char* const words[] = {"code ", "table ", "stream ", "the ", "of ", "\n", "LZW ", "a "};
    Bytes bytes;
    while (bytes.size() < size) {
      for (const char* c = words[random() % std::size(words)]; *c; ++c) bytes.push_back(*c);
    }
    return bytes;
  }
  Bytes noise(std::size_t size) {
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
  }
  Bytes smooth(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<std::uint8_t>(i % 1000 / 9 + (random() % 13 == 0 ? random() % 4 : 0));
    }
    return bytes;
  }
};

TEST(StraightforwardCodec, EncoderWritesThePlainBytes) {
  Inputs make;
  Bytes ascending(256);
  for (int i = 0; i < 256; ++i) ascending[i] = static_cast<std::uint8_t>(i);
  const Bytes inputs[] = {
      {},           Bytes{'A'},          ascending,         Bytes(100000, 'x'), make.text(700000),
      make.noise(300000), make.smooth(400000), make.text(5000),
  };
  for (const Bytes& input : inputs) {
    SCOPED_TRACE(input.size());
    const Bytes expected = straightforward::encode(input);
    EXPECT_EQ(encodeBytes(input), expected);
    for (const std::size_t chunk : {1u, 7u, 4099u}) {
      if (input.size() / chunk > 200000) continue;  // one byte at a time only for the small ones
      EXPECT_EQ(encodeInChunks(input, chunk), expected) << "read in chunks of " << chunk;
    }
  }
}

// What the fast decoder makes of `stream` (with some bytes after it, as in
// an archive), read in chunks of the given size.
straightforward::Decoded decodeFast(CodeTable& table, const Bytes& stream, std::size_t chunk) {
  Bytes file = stream;
  file.insert(file.end(), {0x1A, 0x55, 0xAA});
  ChunkedSource source{file, chunk};
  ByteReader reader(fillInChunks, &source);
  straightforward::Decoded result;
  ByteWriter writer(appendToVector, &result.bytes);
  const DecodeResult decoded = decodeStream(table, reader, writer);
  writer.flush();
  result.position = reader.position();
  result.damaged = decoded.damaged;
  result.endTookFreshByte = decoded.endTookFreshByte;
  if (result.endTookFreshByte) {
    // The archive walk steps back over that byte: it must still be there.
    reader.unget();
    EXPECT_EQ(reader.get(), file[result.position - 1]);
  }
  return result;
}

straightforward::Decoded decodePlain(const Bytes& stream) {
  Bytes file = stream;
  file.insert(file.end(), {0x1A, 0x55, 0xAA});
  auto table = std::make_unique<straightforward::Table>();
  return straightforward::decode(*table, file);
}

void expectSameDecoding(const Bytes& stream, std::size_t chunk) {
  const straightforward::Decoded expected = decodePlain(stream);
  auto table = std::make_unique<CodeTable>();
  const straightforward::Decoded actual = decodeFast(*table, stream, chunk);
  ASSERT_EQ(actual.bytes.size(), expected.bytes.size());
  EXPECT_TRUE(actual.bytes == expected.bytes);
  EXPECT_EQ(actual.position, expected.position);
  EXPECT_EQ(actual.damaged, expected.damaged);
  EXPECT_EQ(actual.endTookFreshByte, expected.endTookFreshByte);
}

TEST(StraightforwardCodec, DecoderWritesThePlainBytesForDamagedStreams) {
  Inputs make;
  std::mt19937 random(5);
  const Bytes good[] = {encodeBytes(make.text(300000)), encodeBytes(make.smooth(300000)),
                        encodeBytes(make.noise(40000)), encodeBytes(Bytes(200000, 'q'))};
  for (int trial = 0; trial < 240; ++trial) {
    SCOPED_TRACE(trial);
    Bytes stream;
    switch (trial % 4) {
      case 0:  // noise, mostly behind a CLEAR
        stream = make.noise(1 + random() % 3000);
        if (trial % 8 == 0) stream[0] = 0;
        break;
      case 1:  // good streams with a few bytes changed
      case 2: {
        stream = good[random() % std::size(good)];
        for (int flips = 1 + random() % 6; flips > 0; --flips) stream[random() % stream.size()] ^= 1 << (random() % 8);
        break;
      }
      default:  // good streams cut short
        stream = good[random() % std::size(good)];
        stream.resize(1 + random() % stream.size());
    }
    expectSameDecoding(stream, trial % 3 == 0 ? 5 : kIoBufferSize);
  }
}

TEST(StraightforwardCodec, DecoderWritesThePlainBytesForGoodStreams) {
  Inputs make;
  Bytes ascending(255);
  for (int i = 0; i < 255; ++i) ascending[i] = static_cast<std::uint8_t>(i);
  // Long outputs make the decoder lose its view of earlier output many times.
  const Bytes inputs[] = {ascending, make.text(900000), make.smooth(500000), Bytes(300000, 0)};
  for (const Bytes& input : inputs) {
    for (const std::size_t chunk : {3u, 65536u}) expectSameDecoding(encodeBytes(input), chunk);
  }
}

TEST(StraightforwardCodec, StreamsWithoutClearDecodeAgainstTheTableLeft) {
  Inputs make;
  std::mt19937 random(9);
  const Bytes first = encodeBytes(make.text(20000));
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    // Codes of every kind against the inherited table, some of them long strings.
    Bytes second = make.noise(2 + random() % 2000);
    second[0] |= 1;  // not a CLEAR
    auto plainTable = std::make_unique<straightforward::Table>();
    straightforward::decode(*plainTable, first);
    const straightforward::Decoded expected = straightforward::decode(*plainTable, second);

    auto table = std::make_unique<CodeTable>();
    decodeFast(*table, first, kIoBufferSize);
    Bytes output;
    ByteReader reader(second);
    ByteWriter writer(appendToVector, &output);
    const DecodeResult result = decodeStream(*table, reader, writer);
    writer.flush();
    EXPECT_TRUE(output == expected.bytes);
    EXPECT_EQ(reader.position(), expected.position);
    EXPECT_EQ(result.damaged, expected.damaged);
  }
}

}  // namespace
}  // namespace lzw
