/*
 * Checks each named errno against the shared codes' numbers, and checks that unmapped values such
 * as EINVAL come back unchanged.
 */
#include "io_code_posix.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

TEST(IoCodeFromErrno, MapsTheNamedConditionsAndPassesTheRestThrough) {
  const struct {
    int error;
    int code;
  } cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},  {EPERM, 5},
      {EISDIR, 5}, {EROFS, 5},   {ENOSPC, 101}, {EINVAL, EINVAL}, {EIO, EIO}, {EPIPE, EPIPE},
  };
  for (const auto& c : cases) EXPECT_EQ(ioCodeFromErrno(c.error), c.code) << c.error;
}

}  // namespace
}  // namespace platform
