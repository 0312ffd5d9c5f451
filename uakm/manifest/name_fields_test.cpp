/*
 * Checks that non-UTF-8 names are written as text plus hex, that a whole manifest gives back every
 * name byte for byte, and that bad hex is refused with its place.
 */
#include "uakm/manifest/name_fields.h"

#include <gtest/gtest.h>

#include "uakm/manifest/manifest.h"

namespace uakm {
namespace {

using nlohmann::json;

// Holds bytes that are not valid UTF-8, so writing this name needs a hex field.
const std::string kCodePageName = "GAME/\x8a\xe8NA.DBE";

ManifestEntry entryNamed(const std::string& path) {
  return ManifestEntry{json{{"path", path},
                            {"format", "dbe"},
                            {"members", json::array({{{"file", path + ".unpacked/" + path + ".RAW"},
                                                      {"sha256", std::string(64, 'a')}}})}}};
}

TEST(NameFieldsTest, ANameThatIsNotTextIsWrittenReadablyWithItsBytesBeside) {
  const json written = withNamesAsText(json{{"path", kCodePageName}, {"size", 3}, {"format", "dbe"}});
  EXPECT_EQ(written, (json{{"path", "GAME/\\x8a\\xe8NA.DBE"},
                          {"pathBytes", "47414d452f8ae84e412e444245"},
                          {"size", 3},
                          {"format", "dbe"}}));
  json read = written;
  takeNamesFromBytes(read, "inputs[0]");
  EXPECT_EQ(read, (json{{"path", kCodePageName}, {"size", 3}, {"format", "dbe"}}));
}

TEST(NameFieldsTest, TheManifestGivesBackTheVeryBytesOfEveryName) {
  Manifest manifest;
  // The literal is split in two because a hex escape takes every hex digit after it, and "\xf8ad"
  // would otherwise be read as a single escape.
  for (const std::string& name : {kCodePageName, std::string("\xfa\xf8" "ad/A.DBE"), std::string("plain.dbe")}) {
    manifest.put(entryNamed(name));
  }
  const std::string text = manifest.serialise();
  EXPECT_TRUE(json::accept(text));
  const Manifest read = Manifest::parse(text);
  ASSERT_EQ(read.entries().size(), 3u);
  // Comparing the JSON in memory shows that the hex fields were turned back into the very bytes
  // and not left as text.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(read.entries()[i].json, manifest.entries()[i].json) << i;
  // Serialising what was read gives the same text again, so the round trip is stable.
  EXPECT_EQ(read.serialise(), text);
  EXPECT_EQ(text.find("plainBytes"), std::string::npos);
}

TEST(NameFieldsTest, HexThatIsNotHexIsRefusedByItsPlace) {
  // "8" has an odd count of digits, "8G" holds a character that is not hex, and "8A" is
  // upper-case; each must be refused.
  for (const char* hex : {"8", "8G", "8A"}) {
    json entry{{"members", json::array({{{"file", "x"}, {"fileBytes", hex}}})}};
    try {
      takeNamesFromBytes(entry, "inputs[4]");
      ADD_FAILURE() << hex;
    } catch (const ManifestError& error) {
      // The place is built from "inputs[4]", the index within "members" and the hex key itself.
      EXPECT_NE(std::string(error.what()).find("inputs[4].members[0].fileBytes: expected two lower-case"),
                std::string::npos)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace uakm
