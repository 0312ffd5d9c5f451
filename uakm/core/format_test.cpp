/*
 * Checks the format descriptions against the five formats in kAll. Each name must map back to its
 * own format through formatFromName and appear in formatNames. Near misses must map to nothing,
 * and the member flags must agree with one another.
 */
#include "uakm/core/format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace uakm {
namespace {

constexpr Format kAll[] = {Format::entryArchive, Format::ap, Format::dbe, Format::stream, Format::palette};

TEST(FormatDescription, EveryNameReadsBackAsItsFormatAndNoOtherNameDoes) {
  EXPECT_EQ(formatNames().size(), std::size(kAll));
  for (const Format format : kAll) {
    EXPECT_EQ(formatFromName(formatName(format)), format) << formatName(format);
    EXPECT_NE(std::find(formatNames().begin(), formatNames().end(), formatName(format)), formatNames().end());
  }
  // Names that are close to real ones but not equal to any of them must all fail to parse.
  for (const char* name : {"", "Entry", "ap ", "dbe_", "streams"}) EXPECT_FALSE(formatFromName(name)) << name;
}

TEST(FormatDescription, OneMemberFormatsCompressTheirMemberAndOnlyNamedMembersMayDiffer) {
  for (const Format format : kAll) {
    if (holdsOneMember(format)) {
      // A palette file's member is the file's bytes as they are.
      EXPECT_EQ(everyMemberCompressed(format), format != Format::palette) << formatName(format);
    }
    EXPECT_EQ(everyMemberCompressed(format).has_value(), !membersHaveNames(format)) << formatName(format);
    EXPECT_TRUE(formatTitleWithArticle(format).ends_with(formatTitle(format))) << formatName(format);
  }
}

}  // namespace
}  // namespace uakm
