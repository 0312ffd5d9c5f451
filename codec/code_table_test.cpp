#include "code_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "memory_codec.h"

namespace lzw {
namespace {

std::vector<std::uint8_t> stringOf(CodeTable& table, int code, int* walkEnd = nullptr) {
  std::vector<std::uint8_t> bytes;
  {
    ByteWriter writer(appendToVector, &bytes);
    const int end = table.writeString(writer, code);
    if (walkEnd) *walkEnd = end;
    writer.flush();
  }
  return bytes;
}

// Records (prefix, byte) the way the encoder does.
int record(CodeTable& table, int prefix, int byte) {
  const int code = table.nextCode();
  table.add(prefix, byte, table.find(prefix, byte));
  return code;
}

class CodeTableTest : public ::testing::Test {
 protected:
  std::unique_ptr<CodeTable> table = std::make_unique<CodeTable>();
};

TEST_F(CodeTableTest, FreshTableKnowsExactlyTheSingleBytes) {
  EXPECT_EQ(table->nextCode(), kFirstStringCode);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(table->find(-1, byte), byte);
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
    EXPECT_EQ(table->entry(kFirstStringCode).suffix, -1);
  }
}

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

}  // namespace
}  // namespace lzw
