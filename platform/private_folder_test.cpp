/*
 * Tests the folder on any platform: written content reads back, names never overwrite, folder
 * parts of a name are dropped, and destruction removes everything.
 */
#include "private_folder.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrivateFolder, HoldsWhatIsWrittenAndGoesWithEverythingInIt) {
  std::string error;
  auto folder = PrivateFolder::create("uakm-test-", error);
  ASSERT_TRUE(folder) << error;
  const fs::path where = folder->path();
  EXPECT_TRUE(fs::is_directory(where));
  const auto file = folder->write("page.html", "secret", error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(contentOf(*file), "secret");
  // A name that exists is never written over.
  EXPECT_FALSE(folder->write("page.html", "other", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(contentOf(*file), "secret");
  // A folder part of the name is dropped: the file stays in the folder.
  const auto flattened = folder->write(fs::path("..") / "up.html", "x", error);
  ASSERT_TRUE(flattened) << error;
  EXPECT_EQ(flattened->parent_path(), where);
  // Destroying the object must remove the folder along with both files in it.
  folder.reset();
  EXPECT_FALSE(fs::exists(where));
}

// Two folders made with the same prefix must get different paths.
TEST(PrivateFolder, EachIsANewFolder) {
  std::string error;
  auto first = PrivateFolder::create("uakm-test-", error);
  auto second = PrivateFolder::create("uakm-test-", error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(first->path(), second->path());
}

}  // namespace
}  // namespace platform
