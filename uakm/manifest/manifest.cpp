/*
 * Reads, checks and writes the manifest. Parsing runs the text through EntryHandingParser, which
 * hands each "inputs" entry to forEachEntry's callback as soon as it is complete; that callback
 * checks the entry with readManifestInput, refuses a repeated path and passes the entry to a
 * visitor. Errors are held until the top-level fields have been checked. For writing, entryInOrder
 * puts each entry's fields into a fixed order; serialise and the manifest_text pieces both use it,
 * and they must give the same bytes. put keeps one entry per path.
 */
#include "uakm/manifest/manifest.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>

#include "uakm/manifest/json_fields.h"
#include "uakm/manifest/name_fields.h"
#include "uakm/utilities/name_bytes.h"
#include "uakm/utilities/latin1_text.h"

namespace uakm {

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string errorText(const std::string& text) {
  // nlohmann's messages begin with "[json.exception.parse_error.101] ".
  const std::size_t end = text.find("] ");
  return end == std::string::npos ? text : text.substr(end + 2);
}

std::string memberName(const JsonFields& fields, Format format) {
  if (!membersHaveNames(format)) return fields.optionalText("name").value_or("");
  const auto bytes = utf8ToLatin1(fields.text("name"));
  if (!bytes) fields.wrong("name", "characters from U+0000 to U+00FF, one per byte of the name");
  return *bytes;
}

bool memberCompressed(const JsonFields& fields, Format format) {
  // When the format fixes compression for every member, the field may be left out, but if it is
  // present it must agree with the format.
  const auto implied = everyMemberCompressed(format);
  if (!implied) return fields.flag("compressed");
  const auto flag = fields.optionalFlag("compressed");
  if (flag && *flag != *implied) {
    fields.wrong("compressed", std::string(*implied ? "true" : "false") + " (every member of " +
                                   formatTitleWithArticle(format) + " is " +
                                   (*implied ? "compressed" : "stored") + ")");
  }
  // The format's value is returned even when the field is absent.
  return *implied;
}

PaletteTwinRecord readPaletteTwin(const JsonFields& member) {
  const JsonFields fields(member.value("palette"), member.whereOf("palette"));
  PaletteTwinRecord twin{fields.text("file"), fields.text("sha256")};
  // The JsonFields constructor has already thrown if "palette" is not an object, so only the two
  // fields' values are checked here.
  if (twin.file.empty()) fields.wrong("file", "a path relative to the manifest's folder");
  if (!isSha256Digest(twin.sha256)) fields.wrong("sha256", "64 lower-case hexadecimal digits");
  return twin;
}

ManifestMember readMember(const JsonFields& fields, Format format) {
  ManifestMember member;
  member.file = fields.text("file");
  if (member.file.empty()) fields.wrong("file", "a path relative to the manifest's folder");
  member.name = memberName(fields, format);
  member.compressed = memberCompressed(fields, format);
  member.damaged = fields.optionalFlag("damaged").value_or(false);
  member.sha256 = fields.optionalText("sha256");
  if (member.sha256 && !isSha256Digest(*member.sha256)) fields.wrong("sha256", "64 lower-case hexadecimal digits");
  // These counts are only checked for type; ManifestMember keeps none of them.
  for (const char* count : {"size", "dataOffset", "storedLength"}) fields.optionalCount(count);
  member.layout = fields.optionalObject("layout");
  // optionalObject throws when "palette" is present but not an object, and gives null when it is
  // absent, so is_object() picks out exactly the present case.
  if (fields.optionalObject("palette").is_object()) member.paletteTwin = readPaletteTwin(fields);
  if (fields.optionalObject("picture").is_object()) {
    member.picture = readPictureRecord(JsonFields(fields.value("picture"), fields.whereOf("picture")));
  }
  return member;
}

// "\"a\", \"b\" or \"c\""
std::string oneOf(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // For {"a","b","c"}: i=1 adds ", " and i=2 adds " or ", giving "a", "b" or "c" in quotes; a
    // single name gets no separator.
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += "\"" + names[i] + "\"";
  }
  return text;
}

Format readFormat(const JsonFields& fields) {
  const auto format = formatFromName(fields.text("format"));
  if (!format) fields.wrong("format", oneOf(formatNames()));
  return *format;
}

// Known fields in a fixed, readable order; any others after them.
OrderedJson inOrder(const nlohmann::json& object, std::span<const char* const> order) {
  // ordered_json keeps keys in insertion order, unlike nlohmann::json, which sorts them; that is
  // what makes the fixed order survive dump.
  OrderedJson ordered = OrderedJson::object();
  for (const char* key : order) {
    if (object.contains(key)) ordered[key] = OrderedJson(object.at(key));
  }
  // Fields not in `order`, such as a user's own "note", follow the known ones in the source
  // object's key order.
  for (const auto& [key, value] : object.items()) {
    if (!ordered.contains(key)) ordered[key] = OrderedJson(value);
  }
  return ordered;
}

OrderedJson inOrder(const nlohmann::json& object, std::initializer_list<const char*> order) {
  return inOrder(object, std::span<const char* const>(order.begin(), order.size()));
}

OrderedJson entryInOrder(const nlohmann::json& entry) {
  // inOrder reorders only the top level, so "problems" and "members" are rebuilt below to order
  // their own fields too; a value that is not an array is left as copied.
  OrderedJson ordered = inOrder(entry, {"path", "format", "sound", "problems", "layout", "members"});
  if (entry.contains("problems") && entry.at("problems").is_array()) {
    ordered["problems"] = OrderedJson::array();
    for (const auto& problem : entry.at("problems")) {
      ordered["problems"].push_back(inOrder(problem, {"member", "offset", "what"}));
    }
  }
  if (entry.contains("members") && entry.at("members").is_array()) {
    ordered["members"] = OrderedJson::array();
    for (const auto& member : entry.at("members")) {
      OrderedJson orderedMember = inOrder(member, {"name", "file", "size", "compressed", "damaged", "sha256",
                                                   "dataOffset", "storedLength", "layout", "palette", "picture"});
      if (member.contains("palette") && member.at("palette").is_object()) {
        orderedMember["palette"] = inOrder(member.at("palette"), {"file", "sha256"});
      }
      if (member.contains("picture") && member.at("picture").is_object()) {
        orderedMember["picture"] = inOrder(member.at("picture"), kPictureFieldOrder);
      }
      ordered["members"].push_back(std::move(orderedMember));
    }
  }
  return withNamesAsText(ordered);
}

}  // namespace

nlohmann::json paletteTwinToJson(const PaletteTwinRecord& twin) { return {{"file", twin.file}, {"sha256", twin.sha256}}; }

std::string ManifestEntry::path() const { return json.value("path", std::string()); }

ManifestInput readManifestInput(const nlohmann::json& entry, const std::string& where) {
  const JsonFields fields(entry, where);
  ManifestInput input;
  input.path = fields.text("path");
  if (input.path.empty()) fields.wrong("path", "a path relative to the output folder");
  input.format = readFormat(fields);
  fields.optionalFlag("sound");
  // "problems" is checked only as an array; its elements are not read.
  if (entry.contains("problems")) fields.array("problems");
  input.layout = fields.optionalObject("layout");

  const nlohmann::json& members = fields.array("members");
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Each member is read with its own place, as "inputs[0].members[1]", so a message points at
    // the exact member.
    const JsonFields member(members[i], elementPlace(fields.whereOf("members"), i));
    input.members.push_back(readMember(member, input.format));
  }
  // A DBE entry given two members fails with "a DBE file holds exactly one member, not 2".
  if (holdsOneMember(input.format) && input.members.size() != 1) {
    throw ManifestError(fields.whereOf("members") + ": " + formatTitleWithArticle(input.format) +
                        " holds exactly one member, not " + std::to_string(input.members.size()));
  }
  return input;
}

Manifest Manifest::parse(std::string_view text) {
  Manifest manifest;
  // parse keeps every entry; forEachEntry itself keeps none.
  forEachEntry(text, [&](ManifestEntry& entry, const std::string&) { manifest.entries_.push_back(std::move(entry)); });
  return manifest;
}

namespace {

// Builds the document as nlohmann's own parser does, except that each entry
// of the document's "inputs" array is handed to `take` as soon as it is
// complete instead of being kept: the tree never holds more than one entry.
// (nlohmann's filtering parser does the same, but looks through the whole
// parent array each time an object ends: quadratic in an archive's members.)
class EntryHandingParser : public nlohmann::json_sax<nlohmann::json> {
 public:
  using Json = nlohmann::json;
  explicit EntryHandingParser(std::function<void(Json&)> take) : take_(std::move(take)) {}

  Json& document() { return document_; }
  const std::string& error() const { return error_; }

  bool null() override { return add(Json(nullptr)); }
  bool boolean(bool value) override { return add(Json(value)); }
  bool number_integer(number_integer_t value) override { return add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
  bool string(string_t& value) override { return add(Json(std::move(value))); }
  bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override {
    // open_.size() == 1 holds only while the document object is the sole open container, so only
    // the top-level "inputs" array qualifies. An "inputs" key deeper down does not; a document
    // that is itself an array stops at the size test before keys_ is read.
    const bool inputs = open_.size() == 1 && keys_.back() == "inputs";
    open(Json::array());
    // The address stays valid because a deque does not move its elements when pushing or popping
    // at the end.
    inputs_ = inputs ? &open_.back() : inputs_;
    return true;
  }
  bool key(string_t& key) override {
    // Each key replaces the last in its object's slot; the next value added goes under it.
    keys_.back() = std::move(key);
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override {
    // Cleared before close, so the now empty array is added to the document under "inputs" like
    // any other value; this lets forEachEntry still check that "inputs" is an array.
    if (inputs_ == &open_.back()) inputs_ = nullptr;
    return close();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    // Returning false stops the parse, and sax_parse then returns false.
    error_ = error.what();
    return false;
  }

 private:
  bool open(Json container) {
    open_.push_back(std::move(container));
    keys_.emplace_back();
    return true;
  }

  bool close() {
    Json done = std::move(open_.back());
    open_.pop_back();
    keys_.pop_back();
    return add(std::move(done));
  }

  bool add(Json value) {
    // The outermost value becomes the document once it closes.
    if (open_.empty()) {
      document_ = std::move(value);
    } else if (inputs_ == &open_.back()) {
      // An entry is handed out by reference and may be moved from by `take`; it is never stored in
      // the tree.
      take_(value);
    } else if (open_.back().is_object()) {
      // A key repeated in one object keeps its later value.
      open_.back()[keys_.back()] = std::move(value);
    } else {
      open_.back().push_back(std::move(value));
    }
    return true;
  }

  std::function<void(Json&)> take_;
  std::deque<Json> open_;  // the containers being read, outermost first; a deque keeps their places
  std::vector<std::string> keys_;  // the key last read in each open object
  const Json* inputs_ = nullptr;   // the document's "inputs" array while it is read
  Json document_;
  std::string error_;
};

}  // namespace

// Errors are kept until the end and thrown in the order a check of the
// whole tree would meet them.
void Manifest::forEachEntry(std::string_view text, const EntryVisitor& visit) {
  // Counts every entry, even after an error, so each later place is still right.
  std::size_t index = 0;
  std::map<std::string, std::size_t> placeOfPath;
  std::optional<ManifestError> entryError;
  std::optional<ManifestError> visitError;
  const auto take = [&](nlohmann::json& parsed) {
    const std::size_t place = index++;
    const std::string where = elementPlace("inputs", place);
    // After the first failed entry, later entries are neither checked nor visited, so the error
    // kept is the first in document order.
    if (entryError) return;
    try {
      takeNamesFromBytes(parsed, where);
      const std::string path = readManifestInput(parsed, where).path;
      // placeOfPath keeps only the paths and places of accepted entries: a second "GAME.ARC" at
      // inputs[1] gives "is also the path of inputs[0]".
      if (const auto [earlier, added] = placeOfPath.emplace(path, place); !added) {
        throw ManifestError(where + ".path: \"" + readableText(path) + "\" is also the path of " +
                            elementPlace("inputs", earlier->second));
      }
    } catch (const ManifestError& error) {
      entryError = error;
      return;
    }
    // After a visitor error, later entries are still checked but not visited, so a later entry
    // error can still win.
    if (visitError) return;
    ManifestEntry entry{std::move(parsed)};
    try {
      visit(entry, where);
    } catch (const ManifestError& error) {
      visitError = error;
    }
  };

  EntryHandingParser parser(take);
  // Empty text also fails here, as a parse error.
  if (!nlohmann::json::sax_parse(text, &parser)) throw ManifestError("not valid JSON: " + errorText(parser.error()));
  const nlohmann::json& document = parser.document();

  // The top-level checks run after every entry has gone through `take`, but they throw first; then
  // the first entry error, then the first visitor error.
  const JsonFields fields(document, "");
  if (fields.text("kind") != kManifestKind) fields.wrong("kind", "\"" + std::string(kManifestKind) + "\"");
  if (fields.count("version") != kManifestVersion) {
    fields.wrong("version", std::to_string(kManifestVersion) + ", the version this uakm reads");
  }
  // The array holds no entries by now; only its type is checked.
  fields.array("inputs");
  if (entryError) throw *entryError;
  if (visitError) throw *visitError;
}

std::string Manifest::serialise() const {
  // Fixed top-level order kind, version, inputs; dump(2) indents by two spaces, and a newline ends
  // the text.
  OrderedJson document = OrderedJson::object();
  document["kind"] = kManifestKind;
  document["version"] = kManifestVersion;
  document["inputs"] = OrderedJson::array();
  for (const ManifestEntry& entry : entries_) document["inputs"].push_back(entryInOrder(entry.json));
  return document.dump(2) + "\n";
}

namespace manifest_text {

namespace {

constexpr std::string_view kEmptyInputs = "[]";
constexpr std::string_view kEntryIndent = "    ";

std::string emptyDocument() { return Manifest().serialise(); }

}  // namespace

std::string head() {
  const std::string empty = emptyDocument();
  // The empty document ends with "\"inputs\": []\n}\n"; the cut keeps up to and including the last
  // "[", so head ends at the opening bracket of "inputs".
  return empty.substr(0, empty.rfind(kEmptyInputs) + 1);
}

// dump(2) puts a newline before the first element and a comma and newline after each earlier one,
// so this matches serialise.
std::string_view separator(bool firstEntry) { return firstEntry ? "\n" : ",\n"; }

// dump() escapes every control character inside strings, so each line break
// in its text begins a line of the layout.
std::string entry(const ManifestEntry& entry) {
  // The entry is dumped alone at indent 2, but inside the document it sits two levels deep, so
  // every line, the first included, gets four more spaces.
  const std::string flat = entryInOrder(entry.json).dump(2);
  std::string text(kEntryIndent);
  for (const char c : flat) {
    text += c;
    if (c == '\n') text += kEntryIndent;
  }
  return text;
}

// With no entries dump writes "[]", so the bracket closes right after head's "["; otherwise it
// stands on its own line, indented by two spaces.
std::string_view tail(std::size_t entryCount) { return entryCount == 0 ? "]\n}\n" : "\n  ]\n}\n"; }

}  // namespace manifest_text

void Manifest::put(ManifestEntry entry) {
  const std::string path = entry.path();
  // A linear search; a replaced entry keeps its place, and a new path goes to the end.
  const auto same = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const ManifestEntry& existing) { return existing.path() == path; });
  if (same == entries_.end()) {
    entries_.push_back(std::move(entry));
  } else {
    *same = std::move(entry);
  }
}

}  // namespace uakm
