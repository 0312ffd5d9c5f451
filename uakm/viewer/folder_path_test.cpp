/*
 * Checks the path rules from both sides: text refused on its own, text accepted and returned
 * unchanged, and resolution in a real folder tree, where a missing file, ".." and a link leading
 * out are refused and a link that stays inside is followed.
 */
#include "uakm/viewer/folder_path.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/test_folder.h"

namespace uakm::viewer {
namespace {

namespace fs = std::filesystem;

class RefusedPath : public testing::TestWithParam<std::string> {};

TEST_P(RefusedPath, IsRefusedByItsTextAlone) {
  const CheckedPath checked = checkRequestedPath(GetParam());
  EXPECT_FALSE(checked.path) << GetParam();
  EXPECT_FALSE(checked.refusal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    LeavingOrOdd, RefusedPath,
    testing::Values("..", "../x", "a/../../x", "a/..", "./a", "/etc/passwd", "a//b", "a/", "C:/Windows", "C:x",
                    "a\\..\\..\\x", "\\\\server\\share", "x.", "x ", "CON", "nul.txt", "com1", "LPT9.dat",
                    std::string("a\0b", 3), "a\nb", "\xc0\xaf", "a/\xc1\x9c", "\xe0\x80\xae\xe0\x80\xae", "x\xf0\x80\x80\xaf", std::string(5000, 'a')));

TEST(CheckRequestedPath, AcceptsPlainNamesAndNestedFolders) {
  // The escaped entries pass because none holds an overlong form, whether or not they are UTF-8.
  for (const std::string path : {"A.DBE", "GAME/SUB/x.raw", "x..y", ".hidden", "con_", "com10", "\xc3\xa9t\xc3\xa9", "pic\x8a.dbe", "\xff\xfe", "\xc0"}) {
    const CheckedPath checked = checkRequestedPath(path);
    ASSERT_TRUE(checked.path) << path << ": " << checked.refusal;
    EXPECT_EQ(*checked.path, path);
  }
}

class ResolveInFolder : public platform::InTestFolder {
 protected:
  void SetUp() override {
    InTestFolder::SetUp();
    root_ = folder_;
    fs::create_directories(root_ / "viewed" / "sub");
    std::ofstream(root_ / "viewed" / "sub" / "a.raw") << "inside";
    // secret.txt sits beside the viewed folder, outside it, so leaving can be shown to reach a
    // real file.
    std::ofstream(root_ / "secret.txt") << "outside";
    // Canonical, as resolveInFolder requires of its folder.
    viewed_ = fs::canonical(root_ / "viewed");
  }
  fs::path root_;
  fs::path viewed_;
};

TEST_F(ResolveInFolder, FindsAFileInside) {
  const auto resolved = resolveInFolder(viewed_, "sub/a.raw");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, viewed_ / "sub" / "a.raw");
}

TEST_F(ResolveInFolder, RefusesWhatIsMissingOrLeaves) {
  EXPECT_FALSE(resolveInFolder(viewed_, "sub/none.raw"));
  EXPECT_FALSE(resolveInFolder(viewed_, "../secret.txt"));
}

TEST_F(ResolveInFolder, RefusesALinkThatPointsOut) {
  std::error_code error;
  fs::create_symlink(root_ / "secret.txt", viewed_ / "link.txt", error);
  fs::create_directory_symlink(root_, viewed_ / "up", error);
  // Some systems refuse to make links; the test is skipped there rather than failed.
  if (error) GTEST_SKIP() << "links cannot be made here: " << error.message();
  EXPECT_FALSE(resolveInFolder(viewed_, "link.txt"));
  EXPECT_FALSE(resolveInFolder(viewed_, "up/secret.txt"));
  // A link that stays inside is followed.
  fs::create_symlink(viewed_ / "sub" / "a.raw", viewed_ / "inside.raw", error);
  ASSERT_FALSE(error);
  EXPECT_TRUE(resolveInFolder(viewed_, "inside.raw"));
}

}  // namespace
}  // namespace uakm::viewer
