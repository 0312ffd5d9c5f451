/*
 * Checks the message for each code in the table against a fixed file name. Also checks when a
 * report line gains a final period and when it is left alone.
 */
#include "io_messages.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(IoErrorMessage, NamesEachCodeOfTheTable) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "The specified file was not found"},
      {3, "Invalid file name - OLD/DATA.AP"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {22, "I/O error 22"},
      {131, "I/O error 131"},
      {-7, "I/O error -7"},
  };
  for (const auto& c : cases) {
    // Every case passes the same file name, but only code 3 shows it; the others must ignore it.
    EXPECT_EQ(ioErrorMessage({c.code, "OLD/DATA.AP"}), c.message) << c.code;
  }
}

// An empty message stays empty, and one already ending in "." is unchanged.
TEST(WithFinalPeriod, AddsAPeriodOnlyWhenMissing) {
  const struct {
    const char* message;
    const char* line;
  } cases[] = {
      {"Disk full", "Disk full."},
      {"Invalid file name - DATA.", "Invalid file name - DATA."},
      {"", ""},
      {".", "."},
      {"Ends in a blank ", "Ends in a blank ."},
  };
  for (const auto& c : cases) EXPECT_EQ(withFinalPeriod(c.message), c.line) << c.message;
}

}  // namespace
}  // namespace platform
