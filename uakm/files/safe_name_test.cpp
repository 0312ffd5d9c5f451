/*
 * Checks isSafeMemberName and safeMemberName against one table of names, each row giving the
 * expected verdict and rewrite. The rows cover kept names, escapes out of the folder, Windows
 * devices, refused characters and bytes that are not UTF-8.
 */
#include "uakm/files/safe_name.h"

#include <gtest/gtest.h>

#include <string>

namespace uakm {
namespace {

// One row holds the name as stored in an archive, the path it is written under, and whether it
// counts as safe as it stands.
struct NameCase {
  std::string name;
  std::string writtenAs;  // what safeMemberName gives
  bool safe;
};

// Safe rows expect the name unchanged apart from backslashes becoming slashes. Rejected rows
// expect a single component, so every separator in them turns into "_".
const NameCase kCases[] = {
    // kept
    NameCase{"readme.txt", "readme.txt", true}, NameCase{"sub/inner.txt", "sub/inner.txt", true},
    NameCase{"sub\\inner.txt", "sub/inner.txt", true}, NameCase{".hidden", ".hidden", true},
    NameCase{"..x", "..x", true}, NameCase{"CONSOLE.TXT", "CONSOLE.TXT", true},
    NameCase{"COM0", "COM0", true}, NameCase{"COM10", "COM10", true},
    NameCase{"LPT", "LPT", true}, NameCase{"\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd.txt",
                                           "\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd.txt", true},
    // absolute, drives and streams, parents
    NameCase{"/dev/null", "_dev_null", false}, NameCase{"\\escape", "_escape", false},
    NameCase{"c:escape", "c_escape", false}, NameCase{"file.txt:stream", "file.txt_stream", false},
    NameCase{"..", "._", false}, NameCase{".", "_", false}, NameCase{"../escape", ".._escape", false},
    NameCase{"sub/../../escape", "sub_.._.._escape", false}, NameCase{"sub//x", "sub__x", false},
    NameCase{"sub/./x", "sub_._x", false}, NameCase{"", "_", false},
    // devices, in any case, with or without an extension, as any component
    NameCase{"CON", "_CON", false}, NameCase{"nul.txt", "_nul.txt", false},
    NameCase{"Aux.tar.gz", "_Aux.tar.gz", false}, NameCase{"prn", "_prn", false},
    NameCase{"com1", "_com1", false}, NameCase{"LPT9.dat", "_LPT9.dat", false},
    NameCase{"sub/con", "sub_con", false},
    // endings Windows drops, characters it refuses
    NameCase{"name.", "name_", false}, NameCase{"name ", "name_", false},
    NameCase{"sub./x", "sub._x", false}, NameCase{"a<b>c", "a_b_c", false},
    NameCase{"what?*", "what__", false}, NameCase{"pipe|\"q\"", "pipe__q_", false},
    NameCase{"tab\there", "tab_here", false}, NameCase{"bell\x07", "bell_", false},
    // bytes that are not UTF-8
    NameCase{"caf\xe9", "caf_", false}, NameCase{"\xc5", "_", false},
    NameCase{"\xc0\xaf", "__", false}, NameCase{"\xed\xa0\x80", "___", false},
    NameCase{"\xf4\x90\x80\x80", "____", false}};

TEST(SafeNameTest, DecidesAndRewrites) {
  for (const NameCase& c : kCases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    EXPECT_EQ(isSafeMemberName(c.name), c.safe);
    EXPECT_EQ(safeMemberName(c.name), c.writtenAs);
    // Every rewrite must itself pass the check, so the output of safeMemberName can be used as a
    // path without a second rewrite.
    EXPECT_TRUE(isSafeMemberName(safeMemberName(c.name))) << "the rewrite is safe itself";
  }
}

}  // namespace
}  // namespace uakm
