/*
 * Checks ManifestUpdate against Manifest itself. For each mix of old and added entries, the file
 * it writes must be byte for byte what putting every entry into the old manifest and serialising
 * gives. The other tests check the cases where it must not write at all: nothing added, an old
 * file that is not a manifest, and an update never finished. In each of these the old manifest
 * stays as it was, a file of the user's that sits beside it is kept, and no draft is left behind.
 */
#include "uakm/files/manifest_update.h"

#include <gtest/gtest.h>

#include "platform/test_folder.h"

namespace uakm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An entry as unpack writes it, its fields out of the manifest's order; `tag`
// tells entries of the same path apart.
ManifestEntry entryFor(const std::string& path, int tag) {
  // The non-ASCII name and the varied fields make any change of text or order show up in the byte
  // comparison. The tag's parity and its remainder by 3 change sound and compressed from entry to
  // entry.
  return ManifestEntry{json{
      {"members", json::array({{{"sha256", std::string(64, 'a')},
                                {"file", path + "/caf\u00e9"},
                                {"size", tag},
                                {"compressed", tag % 3 == 0},
                                {"name", "caf\u00e9"}}})},
      {"format", "entry"},
      {"path", path},
      {"sound", tag % 2 == 0}}};
}

std::vector<ManifestEntry> entriesFor(const std::vector<std::pair<std::string, int>>& entries) {
  std::vector<ManifestEntry> made;
  for (const auto& [path, tag] : entries) made.push_back(entryFor(path, tag));
  return made;
}

class ManifestUpdateTest : public platform::InTestFolder {
 protected:
  std::string manifestText() const { return readBytes(std::string(kManifestName)); }
  bool manifestExists() const { return fs::exists(folder_ / kManifestName); }

  void writeOldManifest(const std::vector<ManifestEntry>& entries) const {
    Manifest old;
    for (const ManifestEntry& entry : entries) old.put(entry);
    writeBytes(std::string(kManifestName), old.serialise());
  }

  // Nothing but the manifest (if any) is left beside it.
  void expectNoDraftLeft() const {
    for (const auto& file : fs::directory_iterator(folder_)) {
      EXPECT_EQ(file.path().filename(), kManifestName) << file.path();
    }
  }
};

TEST_F(ManifestUpdateTest, WritesWhatPuttingEveryEntryIntoTheOldManifestGives) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> old;  // none: no manifest there
    std::vector<std::pair<std::string, int>> added;
  };
  // "replaced and new", "every entry replaced" and "a path added twice" send an entry of the same
  // path a second time, which makes the update rewrite the draft in final order.
  const std::vector<Case> cases = {
      {"no manifest yet", {}, {{"A.DBE", 1}, {"sub/B.AP", 2}, {"C", 3}}},
      {"new paths only", {{"A.DBE", 1}}, {{"D", 4}, {"E", 5}}},
      {"replaced and new", {{"A.DBE", 1}, {"sub/B.AP", 2}, {"C", 3}}, {{"sub/B.AP", 6}, {"D", 4}, {"A.DBE", 7}}},
      {"every entry replaced", {{"A.DBE", 1}, {"C", 3}}, {{"C", 8}, {"A.DBE", 9}}},
      {"a path added twice", {}, {{"A.DBE", 1}, {"D", 4}, {"A.DBE", 10}}},
  };
  for (const Case& test : cases) {
    // Each case starts from no manifest, whatever the case before it left.
    fs::remove(folder_ / kManifestName);
    Manifest expected;
    if (!test.old.empty()) writeOldManifest(entriesFor(test.old));
    // The expected manifest starts from the old entries, as the update does.
    for (ManifestEntry& entry : entriesFor(test.old)) expected.put(std::move(entry));

    ManifestUpdate update(folder_);
    for (const ManifestEntry& entry : entriesFor(test.added)) {
      update.add(entry);
      expected.put(entry);
    }
    EXPECT_EQ(update.finish(), std::nullopt) << test.what;
    EXPECT_EQ(manifestText(), expected.serialise()) << test.what;
    expectNoDraftLeft();
  }
}

// With no manifest there and nothing added, no manifest is made.
TEST_F(ManifestUpdateTest, NothingAddedTouchesNothing) {
  {
    ManifestUpdate update(folder_);
    EXPECT_EQ(update.finish(), std::nullopt);
  }
  EXPECT_FALSE(manifestExists());
  // A file that is not a manifest, with nothing added, gives no failure and is left byte for byte.
  writeBytes(std::string(kManifestName), "not a manifest");
  ManifestUpdate update(folder_);
  EXPECT_EQ(update.finish(), std::nullopt);
  EXPECT_EQ(manifestText(), "not a manifest");
  expectNoDraftLeft();
}

// The same file with an entry added: finish gives the parse failure and does not replace the file.
TEST_F(ManifestUpdateTest, AFailureLeavesTheOldManifestAsItWas) {
  writeBytes(std::string(kManifestName), "not a manifest");
  {
    ManifestUpdate update(folder_);
    update.add(entryFor("A.DBE", 1));
    const auto failure = update.finish();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("not added to, as it is not a manifest"), std::string::npos) << *failure;
  }
  EXPECT_EQ(manifestText(), "not a manifest");
  expectNoDraftLeft();

}

TEST_F(ManifestUpdateTest, AUsersFileOfTheOldDraftNameIsLeftAlone) {
  // A file of the user's at this name beside the manifest is kept as it was, and the update still
  // writes a manifest of one entry.
  const std::string usersFile = std::string(kManifestName) + ".new";
  writeBytes(usersFile, "mine");
  {
    ManifestUpdate update(folder_);
    update.add(entryFor("A.DBE", 2));
    EXPECT_EQ(update.finish(), std::nullopt);
  }
  EXPECT_EQ(readBytes(usersFile), "mine");
  EXPECT_EQ(Manifest::parse(manifestText()).entries().size(), 1u);
}

// The update goes out of scope without finish: the destructor removes its draft, and the old
// manifest stays as it was.
TEST_F(ManifestUpdateTest, AnUnfinishedUpdateLeavesNoDraft) {
  writeOldManifest(entriesFor({{"A.DBE", 1}}));
  const std::string old = manifestText();
  {
    ManifestUpdate update(folder_);
    update.add(entryFor("B.DBE", 2));
  }
  EXPECT_EQ(manifestText(), old);
  expectNoDraftLeft();
}

}  // namespace
}  // namespace uakm
