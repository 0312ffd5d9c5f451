/*
 * Checks pack plans against what unpack records. Every sound file goes through the manifest text
 * and packs back to its own bytes, the described fields come out as expected, changed content is
 * marked as changed, and bad layout objects are named by their place.
 */
#include "uakm/manifest/pack_plan.h"

#include <gtest/gtest.h>

#include "uakm/core/pack_image.h"
#include "uakm/core/test_files.h"
#include "uakm/manifest/describe_input.h"
#include "platform/sha256.h"

namespace uakm {
namespace {

using nlohmann::json;

// What unpack writes into the manifest for `file`, through its text.
Manifest manifestOf(const FileImage& image) {
  // Member files are named "out/0", "out/1" and so on, one per member.
  std::vector<std::string> files;
  for (std::size_t i = 0; i < image.members.size(); ++i) files.push_back("out/" + std::to_string(i));
  Manifest manifest;
  manifest.put(describeInput(image, "in/file", files));
  // Going through serialise and parse makes the plan read the manifest as written text, not the
  // object that describeInput built.
  return Manifest::parse(manifest.serialise());
}

PackPlan planFor(const Manifest& manifest, const FileImage& image) {
  std::vector<PackPlan> plans = planInputs(manifest);
  EXPECT_EQ(plans.size(), 1u);
  // Each member gets its original content, so every digest matches and every member counts as
  // unchanged.
  for (std::size_t i = 0; i < image.members.size(); ++i) fillMember(plans[0], i, image.members[i].content);
  return std::move(plans[0]);
}

TEST(PackPlanTest, EverySoundFileComesBackThroughTheManifest) {
  std::vector<std::pair<Bytes, Format>> files;
  // recognise finds each sound file's format, while the AP archives are given their format
  // directly.
  for (const Bytes& file : test_files::soundFiles()) files.emplace_back(file, *recognise(file));
  for (const Bytes& file : test_files::apArchivesCoveringTheTable()) files.emplace_back(file, Format::ap);
  for (const auto& [file, format] : files) {
    const FileImage image = readImage(file, format);
    ASSERT_TRUE(image.sound());
    const PackPlan plan = planFor(manifestOf(image), image);
    EXPECT_EQ(plan.path, "in/file");
    for (const Member& member : plan.image.members) EXPECT_TRUE(member.unchanged);
    // Packing members that are all unchanged must give back the input byte for byte; the message
    // names the format and size of any file that does not.
    EXPECT_EQ(packImage(plan.image).file, file) << formatName(format) << ", " << file.size() << " bytes";
  }
}

TEST(PackPlanTest, DescribedFieldsOfEachMember) {
  const Bytes file = test_files::concatenated(
      {test_files::storedMember("caf\xE9", test_files::text("stored")),
       test_files::packedMember("PIC.RAW", test_files::text("abababab"))});
  const FileImage image = readImage(file, Format::entryArchive);
  const json entry = manifestOf(image).entries().at(0).json;
  EXPECT_EQ(entry.at("format"), "entry");
  EXPECT_EQ(entry.at("sound"), true);
  const json& stored = entry.at("members").at(0);
  EXPECT_EQ(stored.at("name"), "caf\u00e9");
  EXPECT_EQ(stored.at("file"), "out/0");
  EXPECT_EQ(stored.at("size"), 6);
  EXPECT_EQ(stored.at("compressed"), false);
  EXPECT_EQ(stored.at("sha256"), platform::sha256Hex(test_files::text("stored")));
  // The first member's data begins 48 bytes in; its 6 stored bytes equal its size because it is
  // not compressed.
  EXPECT_EQ(stored.at("dataOffset"), 48);
  EXPECT_EQ(stored.at("storedLength"), 6);
  EXPECT_TRUE(stored.at("layout").is_object());
  EXPECT_EQ(entry.at("members").at(1).at("compressed"), true);
  // 48 + 6 + 48 is the first member's 48 bytes before its data, its 6 bytes of data, and then the
  // second member's 48 bytes before its data.
  EXPECT_EQ(entry.at("members").at(1).at("dataOffset"), 48 + 6 + 48);
}

TEST(PackPlanTest, AMemberWithOtherContentIsChanged) {
  const FileImage image = readImage(test_files::dbeFile(test_files::text("picture")), Format::dbe);
  std::vector<PackPlan> plans = planInputs(manifestOf(image));
  // The new content does not have the recorded digest, so the fillMember that checks digests marks
  // this member as changed.
  fillMember(plans[0], 0, test_files::text("another picture"));
  EXPECT_FALSE(plans[0].image.members[0].unchanged);
  const PackOutcome outcome = packImage(plans[0].image);
  // Reading the packed file back shows that the new content has taken the member's place.
  EXPECT_EQ(readImage(outcome.file, Format::dbe).members.at(0).content, test_files::text("another picture"));
}

TEST(PackPlanTest, AWrongLayoutObjectIsNamedWithItsPlace) {
  const FileImage image = readImage(test_files::dbeFile(test_files::text("picture")), Format::dbe);
  json document = json::parse(manifestOf(image).serialise());
  document["inputs"][0]["members"][0]["layout"]["stream"] = "xyz";
  try {
    planInputs(Manifest::parse(document.dump()));
    FAIL() << "accepted";
  } catch (const ManifestError& error) {
    // The message joins the entry's place from planInputs, the member's place from planInput and
    // the layout reader's own field path.
    EXPECT_STREQ(error.what(), "inputs[0].members[0].layout.stream: an odd number of hexadecimal digits");
  }
  document = json::parse(manifestOf(image).serialise());
  // A number where the file layout expects a string of hex digits; this time the place has no
  // member part.
  document["inputs"][0]["layout"]["header"] = 5;
  try {
    planInputs(Manifest::parse(document.dump()));
    FAIL() << "accepted";
  } catch (const ManifestError& error) {
    EXPECT_STREQ(error.what(), "inputs[0].layout.header: not a string of hexadecimal digits");
  }
}

}  // namespace
}  // namespace uakm
