/*
 * Checks that keepFromChildren sets FD_CLOEXEC on a socket and fails on a closed descriptor.
 */
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "socket_handle.h"

namespace platform {
namespace {

TEST(SocketHandlePosix, KeptFromChildren) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  // A socket made without SOCK_CLOEXEC starts without the flag, so the change is seen.
  EXPECT_EQ(::fcntl(socket, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(keepFromChildren(static_cast<std::uintptr_t>(socket)));
  EXPECT_NE(::fcntl(socket, F_GETFD) & FD_CLOEXEC, 0);
  ::close(socket);
  // After close, fcntl fails on the descriptor and the function gives false.
  EXPECT_FALSE(keepFromChildren(static_cast<std::uintptr_t>(socket)));
}

}  // namespace
}  // namespace platform
