/*
 * Tests for the manifest: reading each format's fields, the round trip and field order of
 * serialise, put, the manifest_text pieces matching serialise, the places and error order of
 * forEachEntry, and the message for each missing or wrong field. Most tests start from
 * sampleDocument and change one thing.
 */
#include "uakm/manifest/manifest.h"

#include <gtest/gtest.h>

#include <functional>

namespace uakm {
namespace {

using nlohmann::json;

// The digest the sample gives every member and palette twin that has one.
const char* const kDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// One input of each format, fields as unpack writes them.
json sampleDocument() {
  // An entry archive with one fully described member and one added by hand, an AP archive whose
  // member has a palette twin, and a DBE file with a problem and one damaged member that has
  // neither name nor compressed flag.
  return json::parse(R"({
    "kind": "uakm-manifest", "version": 1,
    "inputs": [
      {"path": "GAME.ARC", "format": "entry", "sound": true, "problems": [], "layout": {},
       "members": [
         {"name": "caf\u00e9.txt", "file": "GAME.ARC/cafe.txt", "size": 3, "compressed": false,
          "damaged": false, "sha256": "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
          "dataOffset": 48, "storedLength": 3, "layout": {"header": "1a4541"}},
         {"name": "PIC.RAW", "file": "GAME.ARC/PIC.RAW", "compressed": true}]},
      {"path": "sub/DATA.AP", "format": "ap", "layout": {"table": "0200"},
       "members": [{"name": "1", "file": "sub/DATA.AP/01",
                    "palette": {"file": "sub/DATA.AP/01.gpl",
                                "sha256": "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}]},
      {"path": "PIC.DBE", "format": "dbe", "sound": false,
       "problems": [{"member": 0, "offset": 40, "what": "stream ends before END"}],
       "members": [{"file": "PIC.DBE.raw", "damaged": true}]}
    ]})");
}

TEST(ManifestTest, ReadsEachInputsFields) {
  const Manifest manifest = Manifest::parse(sampleDocument().dump());
  ASSERT_EQ(manifest.entries().size(), 3u);
  EXPECT_EQ(manifest.entries()[1].path(), "sub/DATA.AP");

  const ManifestInput archive = readManifestInput(manifest.entries()[0].json, "inputs[0]");
  EXPECT_EQ(archive.path, "GAME.ARC");
  EXPECT_EQ(archive.format, Format::entryArchive);
  EXPECT_EQ(archive.layout, json::object());
  ASSERT_EQ(archive.members.size(), 2u);
  EXPECT_EQ(archive.members[0].name, "caf\xE9.txt");
  EXPECT_EQ(archive.members[0].file, "GAME.ARC/cafe.txt");
  EXPECT_FALSE(archive.members[0].compressed);
  EXPECT_EQ(archive.members[0].sha256, kDigest);
  EXPECT_EQ(archive.members[0].layout, json::parse(R"({"header": "1a4541"})"));
  // A member added by hand: no digest, no layout.
  EXPECT_TRUE(archive.members[1].compressed);
  EXPECT_EQ(archive.members[1].sha256, std::nullopt);
  EXPECT_TRUE(archive.members[1].layout.is_null());

  const ManifestInput ap = readManifestInput(manifest.entries()[1].json, "inputs[1]");
  EXPECT_EQ(ap.format, Format::ap);
  // No "compressed" field: an AP member is stored because the format says so.
  EXPECT_FALSE(ap.members[0].compressed);
  ASSERT_TRUE(ap.members[0].paletteTwin);
  EXPECT_EQ(ap.members[0].paletteTwin->file, "sub/DATA.AP/01.gpl");
  EXPECT_EQ(ap.members[0].paletteTwin->sha256, kDigest);
  EXPECT_FALSE(archive.members[0].paletteTwin);
  const ManifestInput dbe = readManifestInput(manifest.entries()[2].json, "inputs[2]");
  // Likewise a DBE member is compressed because the format says so.
  EXPECT_TRUE(dbe.members[0].compressed);
  EXPECT_TRUE(dbe.members[0].damaged);
  EXPECT_TRUE(dbe.layout.is_null());
}

TEST(ManifestTest, SerialisedTextParsesBackToTheSameDocumentAndIsStable) {
  json document = sampleDocument();
  document["inputs"][0]["note"] = "kept";  // a field of the user's own
  const std::string text = Manifest::parse(document.dump()).serialise();
  // nlohmann::json compares objects regardless of key order, so this checks content; the next line
  // checks that the bytes are stable.
  EXPECT_EQ(json::parse(text), document);
  EXPECT_EQ(Manifest::parse(text).serialise(), text);
}

TEST(ManifestTest, SerialisedTextIsReadableInAFixedFieldOrder) {
  const std::string text = Manifest::parse(sampleDocument().dump()).serialise();
  // rfind at 0 returning 0 tests that the text starts with this head.
  EXPECT_EQ(text.rfind("{\n  \"kind\": \"uakm-manifest\",\n  \"version\": 1,\n  \"inputs\": [\n", 0), 0u) << text;
  const auto before = [&](const char* first, const char* second) {
    EXPECT_LT(text.find(first), text.find(second)) << first << " / " << second;
  };
  before("\"path\": \"GAME.ARC\"", "\"format\": \"entry\"");
  before("\"format\": \"entry\"", "\"members\"");
  before("\"name\": \"caf", "\"file\": \"GAME.ARC/cafe.txt\"");
  before("\"file\": \"GAME.ARC/cafe.txt\"", "\"sha256\"");
  EXPECT_EQ(text.back(), '\n');
}

TEST(ManifestTest, PutReplacesTheEntryOfTheSamePathAndAppendsOthers) {
  Manifest manifest = Manifest::parse(sampleDocument().dump());
  // The replaced entry keeps position 1, and the new path is appended last.
  manifest.put(ManifestEntry{json{{"path", "sub/DATA.AP"}, {"format", "stream"}}});
  manifest.put(ManifestEntry{json{{"path", "NEW.DBE"}, {"format", "dbe"}}});
  std::vector<std::string> paths;
  for (const ManifestEntry& entry : manifest.entries()) paths.push_back(entry.path());
  EXPECT_EQ(paths, (std::vector<std::string>{"GAME.ARC", "sub/DATA.AP", "PIC.DBE", "NEW.DBE"}));
  EXPECT_EQ(manifest.entries()[1].json.at("format"), "stream");
}

TEST(ManifestTest, AnEmptyManifestHasNoInputs) {
  const std::string text = Manifest().serialise();
  EXPECT_EQ(json::parse(text), json::parse(R"({"kind": "uakm-manifest", "version": 1, "inputs": []})"));
  EXPECT_TRUE(Manifest::parse(text).entries().empty());
}

TEST(ManifestTest, TextPiecesGiveTheSerialisedTextForAnyNumberOfEntries) {
  json document = sampleDocument();
  // dump writes this break as the escape \n, so manifest_text::entry adds no indent inside it.
  document["inputs"][0]["note"] = "line\nbreak";  // escaped, so no line of the layout
  const Manifest sample = Manifest::parse(document.dump());
  // Counts run from 0 to 3, so the empty case and its other tail are covered.
  for (std::size_t count = 0; count <= sample.entries().size(); ++count) {
    Manifest manifest;
    std::string text = manifest_text::head();
    for (std::size_t i = 0; i < count; ++i) {
      manifest.put(sample.entries()[i]);
      text += manifest_text::separator(i == 0);
      text += manifest_text::entry(sample.entries()[i]);
    }
    text += manifest_text::tail(count);
    EXPECT_EQ(text, manifest.serialise()) << count << " entries";
  }
}

TEST(ManifestTest, EachEntryIsHandedOutWithItsPlace) {
  std::vector<std::string> seen;
  Manifest::forEachEntry(sampleDocument().dump(), [&](ManifestEntry& entry, const std::string& where) {
    seen.push_back(where + " " + entry.path());
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"inputs[0] GAME.ARC", "inputs[1] sub/DATA.AP", "inputs[2] PIC.DBE"}));
}

// Errors are thrown after the last entry, in the order a check of the whole
// document meets them: the document's fields, then the entries' fields,
// then what the visitor refused.
TEST(ManifestTest, AnEntryWalkThrowsTheErrorAWholeCheckWouldMeetFirst) {
  // Only the first entry is refused, so a visitor error is always pending when an entry error or a
  // top-level error comes later.
  const auto refuseFirst = [](ManifestEntry&, const std::string& where) {
    if (where == "inputs[0]") throw ManifestError("visitor refused " + where);
  };
  struct Case {
    std::function<void(json&)> change;
    std::string error;
  };
  const std::vector<Case> cases = {
      {[](json&) {}, "visitor refused inputs[0]"},
      {[](json& document) { document["inputs"][2].erase("format"); }, "inputs[2]"},
      {[](json& document) {
         document["inputs"][2].erase("format");
         document["kind"] = "other";
       },
       "kind"},
  };
  for (const Case& test : cases) {
    json document = sampleDocument();
    test.change(document);
    // "inputs" before "kind", so that the entries are read first.
    const std::string text = "{\"inputs\": " + document["inputs"].dump() + ", \"kind\": " +
                             document["kind"].dump() + ", \"version\": 1}";
    try {
      Manifest::forEachEntry(text, refuseFirst);
      ADD_FAILURE() << "no error; expected " << test.error;
    } catch (const ManifestError& error) {
      // Only the start of the message is compared, as "inputs[2]" or "kind".
      EXPECT_EQ(std::string(error.what()).rfind(test.error, 0), 0u) << error.what();
    }
  }
}

// The message of the ManifestError that parse throws, or "(accepted)" when it throws none.
std::string errorOf(const std::string& text) {
  try {
    Manifest::parse(text);
  } catch (const ManifestError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(ManifestTest, TextThatIsNotJsonIsRefused) {
  // The message keeps nlohmann's text without its bracketed exception prefix.
  EXPECT_EQ(errorOf("{\"kind\": ").rfind("not valid JSON: parse error at line 1, column ", 0), 0u)
      << errorOf("{\"kind\": ");
  EXPECT_EQ(errorOf("").rfind("not valid JSON: ", 0), 0u);
}

TEST(ManifestTest, EachMissingOrWrongFieldIsNamedWithItsPlace) {
  struct Case {
    const char* pointer;  // the field changed; a null value removes it
    json value;
    const char* message;
  };
  // Among these: removing a member's name or compressed flag fails only for an entry archive,
  // whose members have names and no compression fixed by the format; a DBE member given a second
  // member fails the one-member rule; a version given as "1" is a string, not a count.
  const Case cases[] = {
      {"/kind", nullptr, "the manifest: no field \"kind\""},
      {"/kind", "zip", "kind: expected \"uakm-manifest\", found \"zip\""},
      {"/version", 2, "version: expected 1, the version this uakm reads, found 2"},
      {"/version", "1", "version: expected a whole number of 0 or more, found \"1\""},
      {"/inputs", json::object(), "inputs: expected an array, found {}"},
      {"/inputs/1", 5, "inputs[1]: expected an object, found 5"},
      {"/inputs/0/path", nullptr, "inputs[0]: no field \"path\""},
      {"/inputs/0/path", "", "inputs[0].path: expected a path relative to the output folder, found \"\""},
      {"/inputs/1/path", "GAME.ARC", "inputs[1].path: \"GAME.ARC\" is also the path of inputs[0]"},
      {"/inputs/0/format", "zip", "inputs[0].format: expected \"entry\", \"ap\", \"dbe\", \"stream\" or \"palette\", found \"zip\""},
      {"/inputs/0/sound", "yes", "inputs[0].sound: expected true or false, found \"yes\""},
      {"/inputs/0/problems", 0, "inputs[0].problems: expected an array, found 0"},
      {"/inputs/1/layout", "0200", "inputs[1].layout: expected an object, found \"0200\""},
      {"/inputs/2/members", nullptr, "inputs[2]: no field \"members\""},
      {"/inputs/2/members/1", json{{"file", "x"}}, "inputs[2].members: a DBE file holds exactly one member, not 2"},
      {"/inputs/0/members/1", "PIC.RAW", "inputs[0].members[1]: expected an object, found \"PIC.RAW\""},
      {"/inputs/0/members/1/file", nullptr, "inputs[0].members[1]: no field \"file\""},
      {"/inputs/0/members/1/file", 7, "inputs[0].members[1].file: expected a string, found 7"},
      {"/inputs/0/members/1/name", nullptr, "inputs[0].members[1]: no field \"name\""},
      {"/inputs/0/members/1/name", "\u010d.txt",
       "inputs[0].members[1].name: expected characters from U+0000 to U+00FF, one per byte of the name, "
       "found \"\u010d.txt\""},
      {"/inputs/0/members/1/compressed", nullptr, "inputs[0].members[1]: no field \"compressed\""},
      {"/inputs/1/members/0/compressed", true,
       "inputs[1].members[0].compressed: expected false (every member of an AP archive is stored), found true"},
      {"/inputs/2/members/0/compressed", false,
       "inputs[2].members[0].compressed: expected true (every member of a DBE file is compressed), found false"},
      {"/inputs/0/members/0/damaged", 1, "inputs[0].members[0].damaged: expected true or false, found 1"},
      {"/inputs/0/members/0/sha256", "BA78", "inputs[0].members[0].sha256: expected 64 lower-case hexadecimal "
                                              "digits, found \"BA78\""},
      {"/inputs/0/members/0/size", -1, "inputs[0].members[0].size: expected a whole number of 0 or more, found -1"},
      {"/inputs/0/members/0/dataOffset", 4.5,
       "inputs[0].members[0].dataOffset: expected a whole number of 0 or more, found 4.5"},
      {"/inputs/0/members/0/layout", json::array(),
       "inputs[0].members[0].layout: expected an object, found []"},
      {"/inputs/0/members/0/palette", json{{"sha256", std::string(64, 'a')}},
       "inputs[0].members[0].palette: no field \"file\""},
      {"/inputs/0/members/0/palette", json{{"file", "A.gpl"}, {"sha256", "AA"}},
       "inputs[0].members[0].palette.sha256: expected 64 lower-case hexadecimal digits, found \"AA\""},
  };
  for (const Case& c : cases) {
    json document = sampleDocument();
    const json::json_pointer pointer(c.pointer);
    if (c.value.is_null()) {
      // Removes the last token from its parent, as "members" from inputs[2].
      document.at(pointer.parent_pointer()).erase(pointer.back());
    } else {
      // Sets or adds the value; "/inputs/2/members/1" appends a second member to the DBE entry.
      document[pointer] = c.value;
    }
    EXPECT_EQ(errorOf(document.dump()), c.message) << c.pointer;
  }
}

TEST(ManifestTest, LongValuesAreCutShortInMessages) {
  json document = sampleDocument();
  // The message shows a quote and the first 39 'x', since the shown value is cut at 40 characters.
  document["inputs"][0]["format"] = std::string(100, 'x');
  EXPECT_EQ(errorOf(document.dump()),
            "inputs[0].format: expected \"entry\", \"ap\", \"dbe\", \"stream\" or \"palette\", found \"" + std::string(39, 'x') +
                "...");
}

}  // namespace
}  // namespace uakm
