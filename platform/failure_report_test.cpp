/*
 * Tests the report's layout with fixed names and addresses, and the throwing mode that lets a
 * failure be caught in the same process.
 */
#include "failure_report.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Lines = std::vector<std::string>;

TEST(FailureReportLines, LaysOutClassModuleAddressAndMessage) {
  // The address is padded to eight digits and "Disk full" gains its period.
  EXPECT_EQ(failureReportLines(kIoErrorClass, "Tolvane.exe", 0x40a1b2, "Disk full"),
            (Lines{"Exception EInOutError in module Tolvane.exe at 0040A1B2.", "Disk full.", ""}));
  EXPECT_EQ(failureReportLines(kOutOfMemoryClass, "Murkle", 0xFFFFFFFF, "Out of memory"),
            (Lines{"Exception EOutOfMemory in module Murkle at FFFFFFFF.", "Out of memory.", ""}));
  EXPECT_EQ(failureReportLines("EResNotFound", "Murkle.exe", 0, "Resource lzw_exe not found")[0],
            "Exception EResNotFound in module Murkle.exe at 00000000.");
}

TEST(FailureReportLines, KeepsAPeriodThatIsThereAndAddsNoneToAnEmptyMessage) {
  EXPECT_EQ(failureReportLines(kIoErrorClass, "T", 1, "Invalid file name - DATA.")[1],
            "Invalid file name - DATA.");
  EXPECT_EQ(failureReportLines(kIoErrorClass, "T", 1, "")[1], "");
}

TEST(FailureReport, ThrowsTheReportWhenAskedInsteadOfEndingTheProcess) {
  // Stays on for the rest of the process, so any later failure in this test binary throws as well.
  throwFailuresInsteadOfExiting();
  try {
    check(IoStatus{kFileNotFound, "DATA.AP"});
    FAIL() << "a failed status must not pass";
  } catch (const ThrownFailure& failure) {
    ASSERT_EQ(failure.lines.size(), 3u);
    EXPECT_TRUE(failure.lines[0].starts_with("Exception EInOutError in module "));
    EXPECT_EQ(failure.lines[1], "The specified file was not found.");
  }
  // A successful status must return without throwing.
  check(IoStatus{});
}

}  // namespace
}  // namespace platform
