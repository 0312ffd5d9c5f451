/*
 * Tests the round trip between a picture record and its JSON form, with pictureRecordToJson
 * writing and readPictureRecord reading back. They cover the size and palette, where the picture's
 * own palette lies, the earlier record it replaced, and the one-pixel picture of an empty RAW
 * file. They also check that spoiled fields are refused with an error naming the field's path, and
 * that a record kept as a member's "picture" survives Manifest parsing and serialisation in a
 * fixed field order. sampleRecord is the common starting point, and readBack reads under the name
 * "picture", which is where the "picture." prefix of each error comes from.
 */
#include "uakm/manifest/picture_record.h"

#include <gtest/gtest.h>

#include "uakm/manifest/manifest.h"

namespace uakm {
namespace {

using nlohmann::json;

PictureRecord sampleRecord() {
  PictureRecord record;
  record.file = "PIC.DBE.png";
  record.sha256 = std::string(64, 'a');
  // Padding 5 is fewer than the width of 320, as the reader requires, and the header source is
  // written as the word "header".
  record.size = {.width = 320, .height = 3, .padding = 5, .source = pictures::SizeSource::header};
  record.palette = pictures::greyRamp();
  // One entry is changed so that the palette is no longer the plain grey ramp, so a round trip
  // that dropped the palette or replaced it with a default would fail the comparison.
  record.palette[7] = {1, 2, 3};
  return record;
}

// The name given to JsonFields begins every field path in the refusals below, as in
// "picture.height".
PictureRecord readBack(const json& object) { return readPictureRecord(JsonFields(object, "picture")); }

TEST(PictureRecordTest, ReadsBackWhatItWrites) {
  const PictureRecord record = sampleRecord();
  const json written = pictureRecordToJson(record);
  EXPECT_EQ(written["sizeSource"], "header");
  const PictureRecord read = readBack(written);
  EXPECT_EQ(read.file, record.file);
  EXPECT_EQ(read.sha256, record.sha256);
  EXPECT_EQ(read.size, record.size);
  EXPECT_EQ(read.palette, record.palette);
}

TEST(PictureRecordTest, ReadsBackWhereItsOwnPaletteLies) {
  for (const auto place : {pictures::PalettePlace::end, pictures::PalettePlace::start}) {
    PictureRecord record = sampleRecord();
    record.ownPalette = place;
    // ownPalette and a paletteSource of kind own are set together, because the refusal cases show
    // each is refused without the other.
    record.paletteSource = PaletteSource{PaletteSource::Kind::own, {}, false};
    const json written = pictureRecordToJson(record);
    EXPECT_EQ(written["ownPalette"], place == pictures::PalettePlace::end ? "end" : "start");
    const PictureRecord read = readBack(written);
    EXPECT_EQ(read.ownPalette, place);
    EXPECT_EQ(read.paletteSource, record.paletteSource);
  }
  // Without the field, as every picture without a palette of its own and
  // every manifest written before it was recorded.
  const json without = pictureRecordToJson(sampleRecord());
  // A record whose palette place is none writes no "ownPalette" field at all, and reading one back
  // without it gives none.
  EXPECT_FALSE(without.contains("ownPalette"));
  EXPECT_EQ(readBack(without).ownPalette, pictures::PalettePlace::none);
}

TEST(PictureRecordTest, ReadsBackTheRecordItReplaced) {
  PictureRecord earlier = sampleRecord();
  earlier.sha256 = std::string(64, 'b');
  earlier.size.width = 100;
  PictureRecord record = sampleRecord();
  // The earlier record differs in its hash and width, so matching values on the read-back nested
  // record prove they came from it and not from the outer one. Its file is left the same, because
  // a nested record naming another file is refused.
  record.replaces = std::make_shared<const PictureRecord>(earlier);
  const PictureRecord read = readBack(pictureRecordToJson(record));
  ASSERT_TRUE(read.replaces);
  EXPECT_EQ(read.replaces->sha256, earlier.sha256);
  EXPECT_EQ(read.replaces->size, earlier.size);
  // Without a "replaces" field the pointer reads back as null.
  EXPECT_FALSE(readBack(pictureRecordToJson(sampleRecord())).replaces);
}

// What unpack writes for an empty RAW file: a single pixel that is padding.
TEST(PictureRecordTest, ReadsThePictureOfAnEmptyRawFile) {
  PictureRecord record = sampleRecord();
  // The empty RAW's size has padding equal to its width (1 and 1), yet it reads back, while a
  // width of 2 with padding 2 is refused below.
  record.size = pictures::guessSize({});
  ASSERT_EQ(record.size, (pictures::PictureSize{1, 1, 1, pictures::SizeSource::guess}));
  EXPECT_EQ(readBack(pictureRecordToJson(record)).size, record.size);
}

TEST(PictureRecordTest, RefusesWrongFieldsNamingThem) {
  // Each case spoils a freshly written sample record and gives a piece of text the error must
  // contain. The last case nests a replaced record inside a replaced record, which is refused, so
  // only one level of replacement is read.
  const std::vector<std::pair<std::function<void(json&)>, std::string>> cases = {
      {[](json& j) { j.erase("width"); }, "no field \"width\""},
      {[](json& j) { j["height"] = 0; }, "picture.height: expected a whole number of 1 or more"},
      {[](json& j) { j["padding"] = 320; }, "picture.padding: expected fewer pixels than the width"},
      {[](json& j) { j["width"] = 2, j["height"] = 1, j["padding"] = 2; }, "picture.padding: expected fewer"},
      {[](json& j) { j["sizeSource"] = "magic"; }, "picture.sizeSource: expected"},
      {[](json& j) { j["palette"] = "00"; }, "picture.palette: expected 1536 hexadecimal digits"},
      {[](json& j) { j["sha256"] = "ABC"; }, "picture.sha256: expected 64 lower-case"},
      {[](json& j) { j["file"] = ""; }, "picture.file: expected a path"},
      {[](json& j) { j["replaces"] = 1; }, "picture.replaces"},
      {[](json& j) { j["ownPalette"] = "middle"; }, "picture.ownPalette: expected \"end\" or \"start\""},
      {[](json& j) { j["ownPalette"] = "end", j["paletteSource"] = {{"kind", "grey"}}; },
       "picture.paletteSource: expected the kind \"own\""},
      {[](json& j) { j["paletteSource"] = {{"kind", "own"}}; }, "picture.paletteSource: expected another kind"},
      {[](json& j) { j["replaces"] = pictureRecordToJson(sampleRecord()), j["replaces"]["file"] = "other.png"; },
       "picture.replaces.file: expected the file of the record that holds it"},
      {[](json& j) { j["replaces"] = j, j["replaces"]["replaces"] = j; }, "picture.replaces.replaces: expected no field"},
  };
  // A new object for each case keeps one spoiled field from hiding the next case's check.
  for (const auto& [spoil, message] : cases) {
    json object = pictureRecordToJson(sampleRecord());
    spoil(object);
    try {
      readBack(object);
      // Reached only if the spoiled object was accepted. Only ManifestError is caught, so an
      // exception of any other type fails the test as well.
      ADD_FAILURE() << "accepted " << object.dump();
    } catch (const ManifestError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

TEST(PictureRecordTest, TravelsWithItsMemberThroughTheManifest) {
  json member = {{"file", "PIC.DBE.raw"}, {"picture", pictureRecordToJson(sampleRecord())}};
  // The smallest document Manifest::parse is given here: its kind, version 1, and one input whose
  // members hold the member carrying the picture.
  const json document = {{"kind", "uakm-manifest"},
                         {"version", 1},
                         {"inputs", json::array({{{"path", "PIC.DBE"}, {"format", "dbe"}, {"members", {member}}}})}};
  const Manifest manifest = Manifest::parse(document.dump());
  // The input is read from the manifest's first entry under the path "inputs[0]", which would
  // prefix any error.
  const ManifestInput input = readManifestInput(manifest.entries()[0].json, "inputs[0]");
  ASSERT_TRUE(input.members[0].picture);
  EXPECT_EQ(input.members[0].picture->size.width, 320u);
  // Written after the member's own fields, its own fields in a fixed order.
  const std::string text = manifest.serialise();
  // These compare positions in the serialised text, so each pair checks that the first key is
  // written before the second.
  EXPECT_LT(text.find("\"file\": \"PIC.DBE.raw\""), text.find("\"picture\""));
  EXPECT_LT(text.find("\"width\""), text.find("\"height\""));
  EXPECT_LT(text.find("\"sizeSource\""), text.find("\"palette\""));
}

}  // namespace
}  // namespace uakm
