/*
 * Checks CodeTable against the contract in its header: what a fresh, reset or full table holds,
 * which add() calls are refused, the probe order, and what writeString() and copyString() emit for
 * used, control, free and negative codes. The route tests fill two tables in different ways, quick
 * index against plain index and addDecoded() against add(…, -1), then require every query to
 * answer alike. Each table is heap-allocated, and `record` makes the same find-then-add pair of
 * calls that an encoder makes.
 */
#include "code_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "memory_codec.h"

namespace lzw {
namespace {

// Runs writeString() into a vector and, if `walkEnd` is given, stores the code at which its chain
// walk stopped.
std::vector<std::uint8_t> stringOf(CodeTable& table, int code, int* walkEnd = nullptr) {
  std::vector<std::uint8_t> bytes;
  {
    ByteWriter writer(appendToVector, &bytes);
    const int end = table.writeString(writer, code);
    if (walkEnd) *walkEnd = end;
    // Flushes before `bytes` is returned, so whatever the writer still buffers reaches the vector.
    writer.flush();
  }
  return bytes;
}

// Records (prefix, byte) the way the encoder does.
int record(CodeTable& table, int prefix, int byte) {
  // Read before add(), which advances nextCode; if add() refuses, the returned code was never
  // recorded.
  const int code = table.nextCode();
  table.add(prefix, byte, table.find(prefix, byte));
  return code;
}

class CodeTableTest : public ::testing::Test {
 protected:
  // On the heap, since a table is about 290 KiB.
  std::unique_ptr<CodeTable> table = std::make_unique<CodeTable>();
};

TEST_F(CodeTableTest, FreshTableKnowsExactlyTheSingleBytes) {
  EXPECT_EQ(table->nextCode(), kFirstStringCode);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(table->find(-1, byte), byte);
    // Prefixes 0..299 also cover kClear, kEnd and codes 258..299, none of them recorded yet, so
    // every search must fail.
    for (int prefix = 0; prefix < 300; ++prefix) ASSERT_LT(table->find(prefix, byte), 0);
  }
}

TEST_F(CodeTableTest, AddRecordsUnderNextCodeAndFindSeesIt) {
  EXPECT_EQ(record(*table, 'A', 'B'), 258);
  EXPECT_EQ(table->nextCode(), 259);
  EXPECT_EQ(table->find('A', 'B'), 258);
  EXPECT_EQ(record(*table, 258, 'C'), 259);
  EXPECT_EQ(stringOf(*table, 259), (std::vector<std::uint8_t>{'A', 'B', 'C'}));
}

TEST_F(CodeTableTest, AddRefusesBadArguments) {
  struct Case {
    const char* what;
    int prefix;
    bool passCodeAsFindResult;
  };
  // Each case must be refused: prefix -1, prefix 258 which equals nextCode, and a find result of
  // 'A' (65), which is not a slot.
  const Case cases[] = {
      {"no prefix", -1, false},
      {"prefix not yet recorded", kFirstStringCode, false},
      {"find result is a code", 'A', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table->reset();
    const int slot = table->find(c.prefix, 'x');
    table->add(c.prefix, 'x', c.passCodeAsFindResult ? 'A' : slot);
    EXPECT_EQ(table->nextCode(), kFirstStringCode);
    // Code 258 is at or above nextCode, so entry() gives the free entry, whose suffix is -1.
    EXPECT_EQ(table->entry(kFirstStringCode).suffix, -1);
  }
}

// Each code extends the previous one by 'z'. Codes 258..8191 make 7934 strings, so code 8191
// spells 1 + 7934 = 7935 bytes, and its walk ends at 'z'.
TEST_F(CodeTableTest, FullTableRefusesFurtherAdds) {
  int prefix = 'z';
  while (table->nextCode() < kCodeCount) prefix = record(*table, prefix, 'z');
  EXPECT_EQ(prefix, 8191);
  const int slot = table->find(8191, 'z');
  ASSERT_LT(slot, 0);
  table->add(8191, 'z', slot);
  EXPECT_EQ(table->nextCode(), kCodeCount);
  EXPECT_EQ(table->find(8190, 'z'), 8191);

  int walkEnd = 0;
  const auto run = stringOf(*table, 8191, &walkEnd);
  EXPECT_EQ(run.size(), 7935u);
  EXPECT_EQ(walkEnd, 'z');
  EXPECT_EQ(run, std::vector<std::uint8_t>(7935, 'z'));
}

// The home slot is (prefix & 0x3FF) + byte*16 + (byte & 0xF)*256, so (0,0), (1024,0) and (2048,0)
// all start at 0. A home of 0 steps by 1 and wraps to the top of the table.
TEST_F(CodeTableTest, HomeSlotZeroProbesDownwardFromTheTop) {
  // (prefix 0, byte 0) hashes to slot 0; later pairs with that home slot
  // probe 9220, 9219, ...
  EXPECT_EQ(table->find(0, 0), -(0 + 1));
  record(*table, 0, 0);
  while (table->nextCode() <= 1024) record(*table, table->nextCode() - 1, 7);
  EXPECT_EQ(table->find(1024, 0), -(9220 + 1));
  record(*table, 1024, 0);
  while (table->nextCode() <= 2048) record(*table, table->nextCode() - 1, 7);
  EXPECT_EQ(table->find(2048, 0), -(9219 + 1));
}

TEST_F(CodeTableTest, WriteStringOfFreeCodesWritesAllOnes) {
  int walkEnd = 0;
  // Code 8000 is above nextCode, so it is free: two 0xFF bytes and -1.
  EXPECT_EQ(stringOf(*table, 8000, &walkEnd), (std::vector<std::uint8_t>{0xFF, 0xFF}));
  EXPECT_EQ(walkEnd, -1);
  EXPECT_EQ(stringOf(*table, -1, &walkEnd), (std::vector<std::uint8_t>{0xFF}));
  EXPECT_EQ(walkEnd, -1);
  EXPECT_EQ(stringOf(*table, 'q', &walkEnd), (std::vector<std::uint8_t>{'q'}));
  EXPECT_EQ(walkEnd, 'q');
}

TEST_F(CodeTableTest, ResetForgetsRecordedStrings) {
  record(*table, 'A', 'B');
  table->reset();
  EXPECT_EQ(table->nextCode(), kFirstStringCode);
  EXPECT_LT(table->find('A', 'B'), 0);
  EXPECT_EQ(table->entry(258).prefix, -1);
  EXPECT_EQ(table->entry(258).suffix, -1);
}

// The encoder's quick route (lookup/extend/append) and the plain one
// (find/add) must leave tables that no query can tell apart, whichever route
// recorded which code.
TEST(CodeTableRoutes, QuickAndPlainRecordingGiveTheSameTable) {
  // A fixed seed makes the byte sequence, and any failing step, repeatable.
  std::mt19937 random(3);
  auto plain = std::make_unique<CodeTable>();
  auto quick = std::make_unique<CodeTable>();
  int prevCode = 'a';
  for (int step = 0; step < 20000; ++step) {
    const int byte = static_cast<int>('a' + random() % 5);
    const int found = plain->find(prevCode, byte);
    // The quick table mostly goes the quick way, sometimes the plain one.
    const bool plainWay = step % 7 == 0;
    const int quickFound = plainWay ? quick->find(prevCode, byte) : quick->lookup(prevCode, byte);
    ASSERT_EQ(found >= 0, quickFound >= 0) << step;
    if (found >= 0) {
      ASSERT_EQ(quickFound, found);
      prevCode = found;
      continue;
    }
    // When the table is full, both tables reset instead of recording, and matching restarts from
    // the byte, as an encoder does.
    if (plain->nextCode() >= kCodeCount) {
      plain->reset();
      quick->reset();
    } else {
      plain->add(prevCode, byte, found);
      if (plainWay) {
        quick->add(prevCode, byte, quickFound);
      } else {
        quick->append(prevCode, byte, quickFound);
      }
    }
    prevCode = byte;
  }
  ASSERT_EQ(quick->nextCode(), plain->nextCode());
  // Prefix -1 is included, so the single-byte lookups are compared too.
  for (int prefix = -1; prefix < plain->nextCode(); prefix += 3) {
    for (const int byte : {0, int{'a'}, int{'c'}, int{'e'}, 255}) ASSERT_EQ(quick->find(prefix, byte), plain->find(prefix, byte));
  }
  for (int code = 0; code < kCodeCount; code += 5) {
    ASSERT_EQ(stringOf(*quick, code), stringOf(*plain, code)) << code;
    ASSERT_EQ(quick->entry(code).prefix, plain->entry(code).prefix);
  }
}

// addDecoded() puts off what add(prefix, byte, -1) does to the index; once
// anything asks, the two tables must answer alike, slot 0 included.
TEST(CodeTableRoutes, DecodedCodesLeaveTheIndexAsAddWithoutASlotDoes) {
  std::mt19937 random(4);
  auto eager = std::make_unique<CodeTable>();
  auto lazy = std::make_unique<CodeTable>();
  for (int step = 0; step < 3000; ++step) {
    // Prefixes are always recorded codes. add() with -1 never searches, so the same pair can be
    // recorded twice.
    const int prefix = static_cast<int>(random() % eager->nextCode());
    const int byte = static_cast<int>(random() % 4);
    // Runs of decoder calls between encoder calls, now and then a query.
    if (step % 50 < 40) {
      eager->add(prefix, byte, -1);
      lazy->addDecoded(prefix, byte);
    } else {
      record(*eager, prefix, byte);
      record(*lazy, prefix, byte);
    }
    // An occasional query forces the lazy table to place its pending codes partway through.
    if (step % 97 == 0) {
      ASSERT_EQ(lazy->find(prefix, byte), eager->find(prefix, byte)) << step;
    }
  }
  ASSERT_EQ(lazy->nextCode(), eager->nextCode());
  for (int prefix = -1; prefix < eager->nextCode(); prefix += 7) {
    for (int byte = 0; byte < 4; ++byte) ASSERT_EQ(lazy->find(prefix, byte), eager->find(prefix, byte));
  }
  for (int code = 0; code < kCodeCount; code += 3) ASSERT_EQ(stringOf(*lazy, code), stringOf(*eager, code));
}

TEST(CodeTableRoutes, ExtendFollowsTheLongestRecordedString) {
  auto table = std::make_unique<CodeTable>();
  const int ab = record(*table, 'a', 'b');
  const int abc = record(*table, ab, 'c');
  const std::uint8_t text[] = {'b', 'c', 'x', 'y'};
  const std::uint8_t* next = text;
  int lookupResult = 0;
  // From 'a', the bytes 'b' and 'c' reach abc and 'x' extends nothing, so `next` stops at text +
  // 2.
  EXPECT_EQ(table->extend('a', next, std::end(text), lookupResult), abc);
  EXPECT_EQ(next, text + 2);
  EXPECT_EQ(lookupResult, table->lookup(abc, 'x'));
  EXPECT_LT(lookupResult, 0);
  table->append(abc, 'x', lookupResult);
  next = text;
  // After append(abc, 'x') records code 260, all three bytes match, and `next` reaches the given
  // end.
  EXPECT_EQ(table->extend('a', next, text + 3, lookupResult), abc + 1);
  EXPECT_EQ(next, text + 3);
}

TEST_F(CodeTableTest, CopyStringWritesWhatWriteStringWrites) {
  int prefix = 'z';
  // Records codes 258..857, so `prefix` ends at 857 and `prefix + 1` is nextCode, a free code.
  for (int i = 0; i < 600; ++i) prefix = record(*table, prefix, 'a' + i % 26);
  for (const int code : {0, int{'q'}, 255, kClear, kEnd, 258, 500, prefix, prefix + 1, 8000, 8191}) {
    SCOPED_TRACE(code);
    int walkEnd = 0;
    const std::vector<std::uint8_t> written = stringOf(*table, code, &walkEnd);
    ASSERT_EQ(table->stringLength(code), static_cast<int>(written.size()));
    std::vector<std::uint8_t> copied(written.size());
    EXPECT_EQ(table->copyString(code, copied.data()), walkEnd);
    EXPECT_EQ(copied, written);
  }
}

}  // namespace
}  // namespace lzw
