#include "uakm/files/output_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/test_folder.h"
#include "uakm/core/file_image.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {
namespace {

namespace fs = std::filesystem;

using OutputFolderTest = platform::InTestFolder;

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Two threads write into one folder that neither finds: each write fails,
// makes the folders, and must be tried again even when the other thread
// made them in between.
TEST_F(OutputFolderTest, TwoThreadsWritingIntoOneNewFolderBothSucceed) {
  OutputFolder output(utf8FromPath(folder_), false);
  for (int round = 0; round < 50; ++round) {
    const std::string folder = "round" + std::to_string(round) + "/deep/er";
    // Spun on rather than a std::barrier, whose wait hangs under Wine.
    std::atomic<int> arrived = 0;
    std::optional<std::string> failures[2];
    const auto writer = [&](int side) {
      ++arrived;
      while (arrived.load() < 2) std::this_thread::yield();
      failures[side] = output.write(folder + "/" + std::to_string(side), bytesOf("side " + std::to_string(side)));
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(failures[side], std::nullopt) << *failures[side];
      EXPECT_EQ(readBytes(folder + "/" + std::to_string(side)), "side " + std::to_string(side)) << round;
    }
  }
}

TEST_F(OutputFolderTest, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
  OutputFolder output(utf8FromPath(folder_), true);
  writeBytes("old", "the old content, longer than the new");
  EXPECT_EQ(output.write("old", bytesOf("new")), std::nullopt);
  EXPECT_EQ(readBytes("old"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace uakm
