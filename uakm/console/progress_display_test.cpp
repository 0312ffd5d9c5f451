/*
 * Checks the rounding and the zero-time rate of the progress text. Also checks that a display
 * resets and then advances a caller's count, which keeps its value after the display is gone.
 */
#include "uakm/console/progress_display.h"

#include <gtest/gtest.h>

namespace uakm {
namespace {

TEST(ProgressTextTest, ShowsFilesMegabytesAndRate) {
  EXPECT_EQ(progressText(12, 40, 35'200'000, 2.0), "12/40 files, 35.2 MB written, 17.6 MB/s");
  EXPECT_EQ(progressText(0, 1, 0, 0.0), "0/1 files, 0.0 MB written, 0.0 MB/s");
  // 1,049,000 bytes in 0.5 s is 2,098,000 bytes a second, printed as 2.1 MB/s.
  EXPECT_EQ(progressText(3, 3, 1'049'000, 0.5), "3/3 files, 1.0 MB written, 2.1 MB/s");
}

TEST(ProgressDisplayTest, TellsItsCountTheTotalAndEachFileDone) {
  ProgressCount count;
  count.filesDone = 7;  // left from an earlier run
  {
    ProgressDisplay display(3, &count);
    EXPECT_EQ(count.filesTotal, 3u);
    EXPECT_EQ(count.filesDone, 0u);
    display.fileDone();
    display.fileDone();
    EXPECT_EQ(count.filesDone, 2u);
  }
  EXPECT_EQ(count.filesDone, 2u);
}

}  // namespace
}  // namespace uakm
