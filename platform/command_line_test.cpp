/*
 * Checks the pure text rules of command_line.h against tables of inputs and expected results,
 * printing the input of each case that fails.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Arguments = std::vector<std::string>;

// In "Tolvane \"\"\"\" x" the four quotes open and close twice and add nothing, so that piece is
// empty and dropped, and a quote left open runs to the end of the line.
TEST(SplitCommandLine, FollowsTheQuoteAndBlankRules) {
  const struct {
    const char* line;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"Tolvane", {"Tolvane"}},
      {"Tolvane DATA.AP", {"Tolvane", "DATA.AP"}},
      {"  Tolvane\tDATA.AP \r\n OUT.UAKM  ", {"Tolvane", "DATA.AP", "OUT.UAKM"}},
      {"Tolvane \"C:\\My Game\\DATA.AP\"", {"Tolvane", "C:\\My Game\\DATA.AP"}},
      {"Tolvane a\"b c\"d", {"Tolvane", "ab cd"}},
      {"Tolvane \"\" output.raw", {"Tolvane", "output.raw"}},
      {"Tolvane \"\"\"\" x", {"Tolvane", "x"}},
      {"Tolvane \"open to the end", {"Tolvane", "open to the end"}},
      {"Tolvane say\"\"it", {"Tolvane", "sayit"}},
      {"\"C:\\Program Files\\Tolvane.exe\" x", {"C:\\Program Files\\Tolvane.exe", "x"}},
      // Control characters separate like blanks; bytes above 127 do not.
      {"a\x01" "b\x1f" "c\xa0" "d", {"a", "b", "c\xa0" "d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.arguments) << c.line;
}

// Empty strings are dropped, not kept as empty arguments, so "output.raw" becomes the first
// argument, and an empty span gives an empty vector.
TEST(NonEmptyArguments, LetsTheFollowingArgumentsMoveUp) {
  const char* const received[] = {"", "output.raw", "", "", "third", "x y"};
  EXPECT_EQ(nonEmptyArguments(received), (Arguments{"output.raw", "third", "x y"}));
  EXPECT_EQ(nonEmptyArguments({}), Arguments{});
}

// For a, backslash, quote, b, the one backslash before the quote becomes 1*2+1 = 3, and the
// trailing backslash of "C:\My Dir\" is doubled to two before the closing quote.
TEST(QuoteArgument, LetsTheCRuntimeReadBackEachArgumentWhole) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"temp1", "temp1"},
      {"C:\\dir\\lzw.exe", "C:\\dir\\lzw.exe"},
      {"", "\"\""},
      {"My Pictures\\x y", "\"My Pictures\\x y\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\My Dir\\", "\"C:\\My Dir\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoteArgument(c.argument), c.quoted) << c.argument;
}

}  // namespace
}  // namespace platform
