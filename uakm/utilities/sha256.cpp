/*
 * Computes SHA-256 of a byte span in one call. sha256Hex feeds each whole 64-byte block of the
 * input straight to compress. compressTail then pads the remaining bytes into one or two more
 * blocks. The eight-word state passes through every compress in order and is finally written as
 * hex, word by word, most significant digit first.
 */
#include "uakm/utilities/sha256.h"

#include <array>
#include <bit>

namespace uakm {

namespace {

// The 64 per-round constants that the standard fixes; round t of compress adds entry t.
constexpr std::array<std::uint32_t, 64> kRoundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

using State = std::array<std::uint32_t, 8>;
using Block = std::array<std::uint8_t, 64>;

// The standard's starting values of the eight state words; each call of sha256Hex starts from a
// copy.
constexpr State kInitialState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The standard reads words most significant byte first, whatever the machine's byte order.
std::uint32_t bigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void compress(State& state, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> schedule;
  // The first 16 schedule words are the block itself. Each later word mixes four earlier ones, so
  // the whole schedule is fixed before any round runs.
  for (std::size_t t = 0; t < 16; ++t) schedule[t] = bigEndian32(block + 4 * t);
  for (std::size_t t = 16; t < 64; ++t) {
    const std::uint32_t w15 = schedule[t - 15];
    const std::uint32_t w2 = schedule[t - 2];
    const std::uint32_t sigma0 = std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3);
    const std::uint32_t sigma1 = std::rotr(w2, 17) ^ std::rotr(w2, 19) ^ (w2 >> 10);
    schedule[t] = sigma1 + schedule[t - 7] + sigma0 + schedule[t - 16];
  }

  // Working copies: the state changes only at the end, when each word adds its result from the
  // rounds.
  auto [a, b, c, d, e, f, g, h] = state;
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t temp1 = h + sum1 + choose + kRoundConstants[t] + schedule[t];
    const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    h = g;
    g = f;
    f = e;
    // All of this is uint32_t arithmetic, so sums wrap modulo 2^32 as the algorithm needs.
    e = d + temp1;
    d = c;
    c = b;
    b = a;
    a = temp1 + sum0 + majority;
  }
  const State round{a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < state.size(); ++i) state[i] += round[i];
}

// The last one or two blocks: the rest of the message, a one bit, zeros,
// and the message's length in bits.
void compressTail(State& state, std::span<const std::uint8_t> rest, std::uint64_t messageBytes) {
  // 128 bytes covers the worst case: 63 remaining bytes, the 0x80 byte and 8 length bytes make 72,
  // more than one block. The braces zero every byte.
  std::array<std::uint8_t, 128> tail{};
  std::copy(rest.begin(), rest.end(), tail.begin());
  tail[rest.size()] = 0x80;
  // The 0x80 byte and the 8-byte length must fit after the remaining bytes: 55 remaining bytes fit
  // one block (55 + 1 + 8 = 64), and 56 need two.
  const std::size_t length = rest.size() + 1 + 8 <= 64 ? 64 : 128;
  const std::uint64_t bits = messageBytes * 8;
  // Writes the bit count big-endian into the last 8 bytes; the bytes between it and 0x80 stay
  // zero.
  for (std::size_t i = 0; i < 8; ++i) tail[length - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t offset = 0; offset < length; offset += 64) compress(state, tail.data() + offset);
}

}  // namespace

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  State state = kInitialState;
  // An empty input has no whole blocks: its tail is 0x80, zeros and a zero length, one block.
  const std::size_t wholeBlocks = bytes.size() / 64;
  for (std::size_t i = 0; i < wholeBlocks; ++i) compress(state, bytes.data() + 64 * i);
  compressTail(state, bytes.subspan(64 * wholeBlocks), bytes.size());

  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (const std::uint32_t word : state) {
    // Eight words of eight digits each give the 64 digits.
    for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(kDigits[(word >> shift) & 0xf]);
  }
  return hex;
}

}  // namespace uakm
