/*
 * Tests the JSON form of layouts. Bytes come out as lower-case hex, and upper-case hex reads back
 * to the same bytes. A null or empty layout reads as a fresh one. Every malformed field raises a
 * LayoutError whose where and message both name that field.
 */
#include "uakm/core/layout_json.h"

#include <gtest/gtest.h>

#include "uakm/core/test_files.h"

namespace uakm {
namespace {

using namespace test_files;
using nlohmann::json;

TEST(LayoutJson, BytesTravelAsLowerCaseHex) {
  // A 16-byte DBE header beginning "DB", one encoded member, then one extra byte 0xC0. That byte
  // lands in the member's afterStream, not in the file's trailing bytes.
  const FileImage image = readImage(concatenated({text("DB"), Bytes(14, 0xAB), encoded(text("A")), Bytes{0xC0}}),
                                    Format::dbe);
  const json file = fileLayoutToJson(image);
  EXPECT_EQ(file, json::parse(R"({"header": "4442abababababababababababababab"})"));
  const json member = memberLayoutToJson(image, image.members.at(0));
  EXPECT_EQ(member, json::parse(R"({"afterStream": "c0"})"));

  FileImage back = image;
  back.layout = {};
  fileLayoutFromJson(json::parse(R"({"header": "4442ABABABABABABABABABABABABABAB"})"), back);
  EXPECT_EQ(back.layout.header, image.layout.header);
}

TEST(LayoutJson, MissingLayoutIsAFreshOne) {
  FileImage image = readImage(packedMember("a", text("a")), Format::entryArchive);
  memberLayoutFromJson(json(), Format::entryArchive, image.members.at(0));
  EXPECT_TRUE(image.members[0].layout.header.empty());
  fileLayoutFromJson(json::object(), image);
  EXPECT_FALSE(image.layout.count);
}

TEST(LayoutJson, WrongFieldsAreNamed) {
  struct Case {
    const char* json;
    bool member;
    const char* where;
  };
  // "00" is one byte where an entry header needs 48. The last file header is 36 digits, or 18
  // bytes, more than a DBE header holds.
  const Case cases[] = {
      {R"({"header": "4"})", true, "layout.header"},
      {R"({"header": "zz"})", true, "layout.header"},
      {R"({"header": 12})", true, "layout.header"},
      {R"({"header": "00"})", true, "layout.header"},
      {R"({"stream": ["00"]})", true, "layout.stream"},
      {R"({"afterStream": "0g"})", true, "layout.afterStream"},
      {R"([1, 2])", true, "layout"},
      {R"({"gap": "x"})", false, "layout.gap"},
      {R"({"trailing": false})", false, "layout.trailing"},
      {R"({"firstOffset": -1})", false, "layout.firstOffset"},
      {R"({"firstOffset": "0"})", false, "layout.firstOffset"},
      {R"({"count": 2})", false, "layout.count"},
      {R"({"header": "444200000000000000000000000000000000"})", false, "layout.header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    FileImage image;
    image.format = Format::entryArchive;
    image.members.resize(1);
    try {
      if (c.member) {
        memberLayoutFromJson(json::parse(c.json), Format::entryArchive, image.members[0]);
      } else {
        fileLayoutFromJson(json::parse(c.json), image);
      }
      ADD_FAILURE() << "no LayoutError";
    } catch (const LayoutError& error) {
      EXPECT_EQ(error.where, c.where);
      // what() must begin with the field and ": ", as the LayoutError constructor builds it.
      EXPECT_EQ(std::string(error.what()).rfind(std::string(c.where) + ": ", 0), 0u);
    }
  }
}

}  // namespace
}  // namespace uakm
