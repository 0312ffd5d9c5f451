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

  std::vector<Step>::const_iterator moveTo(const fs::path& target) const {
    return std::find_if(steps_.begin(), steps_.end(),
                        [&](const Step& step) { return step.kind == Step::moved && fs::path(step.target) == target; });
  }

  // Whether `target` was flushed, moved into place and had its folder
  // flushed, in that order.
  void expectFlushedAroundItsMove(const fs::path& target) const {
    const auto move = moveTo(target);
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

  // Whether `target` was safe on the disk before `later` was moved into
  // place: flushed around its own move, or by a flush of its whole file
  // system after it.
  void expectSafeBefore(const fs::path& target, const fs::path& later) const {
    const auto move = moveTo(target);
    const auto laterMove = moveTo(later);
    ASSERT_NE(move, steps_.end()) << target;
    ASSERT_NE(laterMove, steps_.end()) << later;
    const auto flushed = std::find_if(move, laterMove, [&](const Step& step) {
      return (step.kind == Step::fileSystemFlushed || step.kind == Step::folderFlushed) &&
             target.string().starts_with(step.path);
    });
    EXPECT_NE(flushed, laterMove) << target << " was not made safe before " << later;
    if (std::none_of(move, laterMove, [](const Step& step) { return step.kind == Step::fileSystemFlushed; })) {
      expectFlushedAroundItsMove(target);
    }
  }

  std::mutex stepsGuard_;
  std::vector<Step> steps_;
};

void addTheEntry(ManifestUpdate& update) {
  update.add(ManifestEntry{nlohmann::json{
      {"path", "A"},
      {"format", "entry"},
      {"sound", false},
      {"members", nlohmann::json::array({{{"name", "A"}, {"file", "A.unpacked/A"}, {"size", 5},
                                          {"compressed", false}, {"sha256", std::string(64, 'a')}}})}}});
}

std::optional<std::string> addEntry(const fs::path& folder) {
  ManifestUpdate update(folder);
  addTheEntry(update);
  return update.finish();
}

TEST_F(DurableOutputTest, EveryFileWrittenBesideIsFlushedBeforeItsMoveAndItsFolderAfter) {
  struct Case {
    const char* what;
    const char* target;  // under the test's folder
    std::function<std::optional<std::string>(const fs::path& folder)> write;
  };
  const std::vector<Case> cases = {
      {"a packed file", "packed/GAME/A.DBE",
       [](const fs::path& folder) { return writeWholeFile(folder / "packed/GAME/A.DBE", kBytes, false); }},
      {"the manifest", "manifests/uakm-manifest.json",
       [](const fs::path& folder) {
         fs::create_directories(folder / "manifests");
         return addEntry(folder / "manifests");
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

// As unpack writes: many files, flushed at once before the manifest.
TEST_F(DurableOutputTest, UnpackedFilesAreSafeBeforeTheManifestThatNamesThem) {
  OutputFolder output(utf8FromPath(folder_ / "out"), false);
  ASSERT_EQ(output.makeAndLock(), std::nullopt);
  for (const char* file : {"GAME/A.unpacked/A", "GAME/B.unpacked/B", "C.raw"}) {
    ASSERT_EQ(output.write(file, kBytes), std::nullopt);
  }
  ManifestUpdate update(folder_ / "out");
  addTheEntry(update);
  ASSERT_EQ(update.finishAfter(output), std::nullopt);
  const fs::path manifest = folder_ / "out" / kManifestName;
  expectFlushedAroundItsMove(manifest);
  for (const char* file : {"GAME/A.unpacked/A", "GAME/B.unpacked/B", "C.raw"}) {
    expectSafeBefore(folder_ / "out" / file, manifest);
  }
}

}  // namespace
}  // namespace uakm
