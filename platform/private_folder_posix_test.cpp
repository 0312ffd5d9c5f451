/*
 * Checks on POSIX that the folder is made 0700 and its files 0600, even under the loosest umask.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "private_folder.h"

namespace platform {
namespace {

mode_t modeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  // 07777 keeps the permission and setuid, setgid and sticky bits and drops the file-type bits.
  return status.st_mode & 07777;
}

TEST(PrivateFolderPosix, OnlyTheUserCanOpenIt) {
  // With umask 0 the modes seen come only from what create() and write() ask for.
  const mode_t old = ::umask(0);  // as loose as a user could have it
  std::string error;
  auto folder = PrivateFolder::create("uakm-test-", error);
  ASSERT_TRUE(folder) << error;
  const auto file = folder->write("page.html", "secret", error);
  ::umask(old);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(modeOf(folder->path()), 0700u);
  EXPECT_EQ(modeOf(*file), 0600u);
}

}  // namespace
}  // namespace platform
