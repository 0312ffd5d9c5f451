/*
 * Checks the member file names for one-, two-, three- and five-digit numbers. It also shows that
 * the archive path keeps its case, separators and any trailing dot.
 */
#include "member_name.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(MemberFileName, NumbersWithAtLeastTwoDigitsBesideTheArchive) {
  const struct {
    const char* archive;
    std::int32_t number;
    const char* name;
  } cases[] = {
      {"DATA.AP", 1, "DATA.AP_01.UAKM"},
      {"DATA.AP", 7, "DATA.AP_07.UAKM"},
      {"DATA.AP", 10, "DATA.AP_10.UAKM"},
      {"DATA.AP", 99, "DATA.AP_99.UAKM"},
      {"DATA.AP", 100, "DATA.AP_100.UAKM"},
      {"DATA.AP", 123, "DATA.AP_123.UAKM"},
      {"DATA.AP", 65534, "DATA.AP_65534.UAKM"},
      {"C:\\GAME\\data.ap", 1, "C:\\GAME\\data.ap_01.UAKM"},
      {"old/DATA.", 2, "old/DATA._02.UAKM"},
  };
  // Each case builds the name from its archive and number and compares it with the expected name.
  for (const auto& c : cases) EXPECT_EQ(MemberFileName(c.archive, c.number), c.name);
}

}  // namespace
}  // namespace tolvane
