// In-memory throughput of the encoder and the decoder, without file I/O.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "codec/code_stream.h"
#include "codec/memory_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kInputSize = 4 << 20;

// Words from a small vocabulary: long repeats, like text.
Bytes textLike() {
  static const char* const words[] = {"the ", "code ", "table ", "stream ", "of ", "bytes ",
                                      "and ", "a ",    "clear ", "width ",  "\n",  "LZW "};
  std::mt19937 random(1);
  Bytes bytes;
  while (bytes.size() < kInputSize) {
    for (const char* c = words[random() % std::size(words)]; *c; ++c) bytes.push_back(*c);
  }
  bytes.resize(kInputSize);
  return bytes;
}

// A smooth gradient with a little noise, like a bitmap.
Bytes imageLike() {
  std::mt19937 random(2);
  Bytes bytes(kInputSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i % 2048 / 8 + (random() % 16 == 0 ? random() % 3 : 0));
  }
  return bytes;
}

Bytes noise() {
  std::mt19937 random(3);
  Bytes bytes(kInputSize);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

const Bytes& input(int kind) {
  static const Bytes inputs[] = {textLike(), imageLike(), noise()};
  return inputs[kind];
}

// Discards the output but keeps the writer's buffering honest.
bool discard(void*, const std::uint8_t*, std::size_t) { return true; }

void encode(benchmark::State& state) {
  const Bytes& bytes = input(static_cast<int>(state.range(0)));
  auto table = std::make_unique<lzw::CodeTable>();
  for (auto _ : state) {
    table->reset();
    lzw::ByteReader reader(bytes);
    lzw::ByteWriter writer(discard, nullptr);
    lzw::encodeStream(*table, reader, writer);
    writer.flush();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

using DecodeFunction = lzw::DecodeResult (*)(lzw::CodeTable&, lzw::ByteReader&, lzw::ByteWriter&);

void decodeWith(benchmark::State& state, DecodeFunction decodeStream) {
  const Bytes& bytes = input(static_cast<int>(state.range(0)));
  const Bytes stream = lzw::encodeBytes(bytes);
  auto table = std::make_unique<lzw::CodeTable>();
  for (auto _ : state) {
    lzw::ByteReader reader(stream);
    lzw::ByteWriter writer(discard, nullptr);
    benchmark::DoNotOptimize(decodeStream(*table, reader, writer));
    writer.flush();
  }
  // Throughput counts decoded bytes, as for the encoder.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void decode(benchmark::State& state) { decodeWith(state, lzw::decodeStream); }

// Decoding that also tells whether the stream is the encoder's own.
void decodeAndJudge(benchmark::State& state) { decodeWith(state, lzw::decodeAndJudgeStream); }

void inputKinds(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("input")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}

BENCHMARK(encode)->Apply(inputKinds);
BENCHMARK(decode)->Apply(inputKinds);
BENCHMARK(decodeAndJudge)->Apply(inputKinds);

}  // namespace

BENCHMARK_MAIN();
