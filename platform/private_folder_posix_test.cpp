#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "private_folder.h"
#include "socket_handle.h"

namespace platform {
namespace {

mode_t modeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(PrivateFolderPosix, OnlyTheUserCanOpenIt) {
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

TEST(SocketHandlePosix, KeptFromChildren) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  EXPECT_EQ(::fcntl(socket, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(keepFromChildren(static_cast<std::uintptr_t>(socket)));
  EXPECT_NE(::fcntl(socket, F_GETFD) & FD_CLOEXEC, 0);
  ::close(socket);
  EXPECT_FALSE(keepFromChildren(static_cast<std::uintptr_t>(socket)));
}

}  // namespace
}  // namespace platform
