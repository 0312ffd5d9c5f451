// A power cut cannot be tested here: what is tested is that every file uakm
// writes beside its place is flushed before it takes its name, and its folder
// after, as platform/disk_flush.h tells each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/disk_flush.h"
#include "platform/test_folder.h"
#include "uakm/files/manifest_update.h"
#include "uakm/files/output_folder.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {
namespace {

namespace fs = std::filesystem;
using Step = platform::DurableStep;

const std::vector<std::uint8_t> kBytes = {'b', 'y', 't', 'e', 's'};

class DurableOutputTest : public platform::InTestFolder {
 protected:
  void SetUp() override {
    InTestFolder::SetUp();
    platform::watchDurableSteps([this](const Step& step) {
      const std::lock_guard<std::mutex> guard(stepsGuard_);
      steps_.push_back(step);
    });
  }
  void TearDown() override {
    platform::watchDurableSteps(nullptr);
    InTestFolder::TearDown();
  }

  // Where in the steps `target` was flushed, moved into place and had its
  // folder flushed, in that order; fails the test otherwise.
  void expectFlushedAroundItsMove(const fs::path& target) const {
    const auto isMoveTo = [&](const Step& step) {
      return step.kind == Step::moved && fs::path(step.target) == target;
    };
    const auto move = std::find_if(steps_.begin(), steps_.end(), isMoveTo);
    ASSERT_NE(move, steps_.end()) << target << " was not moved into place durably";
    const auto flush = std::find_if(steps_.begin(), move, [&](const Step& step) {
      return step.kind == Step::fileFlushed && step.path == move->path;
    });
    EXPECT_NE(flush, move) << target << ": its bytes were not flushed before the move";
    const auto folderFlush = std::find_if(move, steps_.end(), [&](const Step& step) {
      return step.kind == Step::folderFlushed && fs::path(step.path) == target.parent_path();
    });
    EXPECT_NE(folderFlush, steps_.end()) << target << ": its folder was not flushed after the move";
  }

  std::mutex stepsGuard_;
  std::vector<Step> steps_;
};

TEST_F(DurableOutputTest, EveryFileWrittenBesideIsFlushedBeforeItsMoveAndItsFolderAfter) {
  struct Case {
    const char* what;
    const char* target;  // under the test's folder
    std::function<std::optional<std::string>(const fs::path& folder)> write;
  };
  const std::vector<Case> cases = {
      {"a packed file", "packed/GAME/A.DBE",
       [](const fs::path& folder) { return writeWholeFile(folder / "packed/GAME/A.DBE", kBytes, false); }},
      {"an unpacked member", "out/GAME/A.DBE.unpacked/A_01.UAKM",
       [](const fs::path& folder) {
         OutputFolder output(utf8FromPath(folder / "out"), false);
         if (auto failure = output.makeAndLock()) return failure;
         return output.write("GAME/A.DBE.unpacked/A_01.UAKM", kBytes);
       }},
      {"the manifest", "manifests/uakm-manifest.json",
       [](const fs::path& folder) {
         fs::create_directories(folder / "manifests");
         ManifestUpdate update(folder / "manifests");
         update.add(ManifestEntry{nlohmann::json{
             {"path", "A"},
             {"format", "entry"},
             {"sound", false},
             {"members", nlohmann::json::array({{{"name", "A"}, {"file", "A.unpacked/A"}, {"size", 5},
                                                 {"compressed", false}, {"sha256", std::string(64, 'a')}}})}}});
         return update.finish();
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    steps_.clear();
    ASSERT_EQ(test.write(folder_), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(folder_ / test.target));
    expectFlushedAroundItsMove(folder_ / test.target);
  }
}

}  // namespace
}  // namespace uakm
