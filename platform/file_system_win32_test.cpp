/*
 * Windows tests of how moveFileReplacing retries when another handle holds the target open: a hold
 * that outlasts the retry window ends in a refusal that names the likely cause, and a short hold
 * is waited out.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "file_system.h"
#include "system_error.h"
#include "test_folder.h"

namespace platform {
namespace {

class HeldFileTest : public InTestFolder {
 protected:
  // Opens `name` as an image editor may: shared with no one.
  HANDLE hold(const std::string& name) const {
    // Sharing mode 0 makes every other open of the file fail while this handle stays open, the
    // move's replacement included.
    return ::CreateFileW(std::filesystem::path(path(name)).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
};

TEST_F(HeldFileTest, AMoveOntoAHeldFileGivesUpNamingTheLikelyCauseAndKeepsBoth) {
  writeBytes("new.png", "new");
  writeBytes("picture.png", "old");
  const HANDLE held = hold("picture.png");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The handle stays open for the whole two-second retry window, so the move must give up.
  const IoStatus moved = moveFileReplacing(path("new.png"), path("picture.png"));
  ::CloseHandle(held);
  ASSERT_FALSE(moved.ok());
  EXPECT_NE(failureReason(moved).find("is it open in another program?"), std::string::npos) << failureReason(moved);
  EXPECT_EQ(readBytes("picture.png"), "old");
  EXPECT_EQ(readBytes("new.png"), "new");
}

TEST_F(HeldFileTest, AMoveWaitsForAFileHeldOnlyAMoment) {
  writeBytes("new.png", "new");
  writeBytes("picture.png", "old");
  const HANDLE held = hold("picture.png");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The hold ends after 200 ms, well inside the retry window, so one of the later retries of the
  // move succeeds.
  std::thread release([held] {
    ::Sleep(200);
    ::CloseHandle(held);
  });
  const IoStatus moved = moveFileReplacing(path("new.png"), path("picture.png"));
  release.join();
  EXPECT_TRUE(moved.ok()) << failureReason(moved);
  EXPECT_EQ(readBytes("picture.png"), "new");
}

}  // namespace
}  // namespace platform
