#include "uakm/manifest/manifest.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <span>

#include "uakm/manifest/json_fields.h"
#include "uakm/utilities/latin1_text.h"

namespace uakm {

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string errorText(const nlohmann::json::exception& error) {
  // nlohmann's messages begin with "[json.exception.parse_error.101] ".
  const std::string text = error.what();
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
  const auto implied = everyMemberCompressed(format);
  if (!implied) return fields.flag("compressed");
  const auto flag = fields.optionalFlag("compressed");
  if (flag && *flag != *implied) {
    fields.wrong("compressed", std::string(*implied ? "true" : "false") + " (every member of " +
                                   formatTitleWithArticle(format) + " is " +
                                   (*implied ? "compressed" : "stored") + ")");
  }
  return *implied;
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
  for (const char* count : {"size", "dataOffset", "storedLength"}) fields.optionalCount(count);
  member.layout = fields.optionalObject("layout");
  if (fields.optionalObject("picture").is_object()) {
    member.picture = readPictureRecord(JsonFields(fields.value("picture"), fields.whereOf("picture")));
  }
  return member;
}

// "\"a\", \"b\" or \"c\""
std::string oneOf(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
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
  OrderedJson ordered = OrderedJson::object();
  for (const char* key : order) {
    if (object.contains(key)) ordered[key] = OrderedJson(object.at(key));
  }
  for (const auto& [key, value] : object.items()) {
    if (!ordered.contains(key)) ordered[key] = OrderedJson(value);
  }
  return ordered;
}

OrderedJson inOrder(const nlohmann::json& object, std::initializer_list<const char*> order) {
  return inOrder(object, std::span<const char* const>(order.begin(), order.size()));
}

OrderedJson entryInOrder(const nlohmann::json& entry) {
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
                                                   "dataOffset", "storedLength", "layout", "picture"});
      if (member.contains("picture") && member.at("picture").is_object()) {
        orderedMember["picture"] = inOrder(member.at("picture"), kPictureFieldOrder);
      }
      ordered["members"].push_back(std::move(orderedMember));
    }
  }
  return ordered;
}

}  // namespace

std::string ManifestEntry::path() const { return json.value("path", std::string()); }

ManifestInput readManifestInput(const nlohmann::json& entry, const std::string& where) {
  const JsonFields fields(entry, where);
  ManifestInput input;
  input.path = fields.text("path");
  if (input.path.empty()) fields.wrong("path", "a path relative to the output folder");
  input.format = readFormat(fields);
  fields.optionalFlag("sound");
  if (entry.contains("problems")) fields.array("problems");
  input.layout = fields.optionalObject("layout");

  const nlohmann::json& members = fields.array("members");
  for (std::size_t i = 0; i < members.size(); ++i) {
    const JsonFields member(members[i], elementPlace(fields.whereOf("members"), i));
    input.members.push_back(readMember(member, input.format));
  }
  if (holdsOneMember(input.format) && input.members.size() != 1) {
    throw ManifestError(fields.whereOf("members") + ": " + formatTitleWithArticle(input.format) +
                        " holds exactly one member, not " + std::to_string(input.members.size()));
  }
  return input;
}

Manifest Manifest::parse(std::string_view text) {
  Manifest manifest;
  forEachEntry(text, [&](ManifestEntry& entry, const std::string&) { manifest.entries_.push_back(std::move(entry)); });
  return manifest;
}

// The parser drops each entry of "inputs" from the document once it is
// read, so the tree never holds more than one. Errors are kept until the
// end and thrown in the order a check of the whole tree would meet them.
void Manifest::forEachEntry(std::string_view text, const EntryVisitor& visit) {
  using Event = nlohmann::json::parse_event_t;
  std::string key;  // the document's own key last read
  bool inInputs = false;
  std::size_t index = 0;
  std::map<std::string, std::size_t> placeOfPath;
  std::optional<ManifestError> entryError;
  std::optional<ManifestError> visitError;
  const auto take = [&](nlohmann::json& parsed) {
    const std::size_t place = index++;
    const std::string where = elementPlace("inputs", place);
    if (entryError) return;
    try {
      const std::string path = readManifestInput(parsed, where).path;
      if (const auto [earlier, added] = placeOfPath.emplace(path, place); !added) {
        throw ManifestError(where + ".path: \"" + path + "\" is also the path of " +
                            elementPlace("inputs", earlier->second));
      }
    } catch (const ManifestError& error) {
      entryError = error;
      return;
    }
    if (visitError) return;
    ManifestEntry entry{std::move(parsed)};
    try {
      visit(entry, where);
    } catch (const ManifestError& error) {
      visitError = error;
    }
  };

  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text, [&](int depth, Event event, nlohmann::json& parsed) {
      if (depth == 1 && event == Event::key) key = parsed.get<std::string>();
      if (depth == 1 && event == Event::array_start) inInputs = key == "inputs";
      if (depth == 1 && event == Event::array_end) inInputs = false;
      const bool entryRead =
          inInputs && depth == 2 && (event == Event::object_end || event == Event::array_end || event == Event::value);
      if (!entryRead) return true;
      take(parsed);
      return false;
    });
  } catch (const nlohmann::json::parse_error& error) {
    throw ManifestError("not valid JSON: " + errorText(error));
  }

  const JsonFields fields(document, "");
  if (fields.text("kind") != kManifestKind) fields.wrong("kind", "\"" + std::string(kManifestKind) + "\"");
  if (fields.count("version") != kManifestVersion) {
    fields.wrong("version", std::to_string(kManifestVersion) + ", the version this uakm reads");
  }
  fields.array("inputs");
  if (entryError) throw *entryError;
  if (visitError) throw *visitError;
}

std::string Manifest::serialise() const {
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
  return empty.substr(0, empty.rfind(kEmptyInputs) + 1);
}

std::string_view separator(bool firstEntry) { return firstEntry ? "\n" : ",\n"; }

// dump() escapes every control character inside strings, so each line break
// in its text begins a line of the layout.
std::string entry(const ManifestEntry& entry) {
  const std::string flat = entryInOrder(entry.json).dump(2);
  std::string text(kEntryIndent);
  for (const char c : flat) {
    text += c;
    if (c == '\n') text += kEntryIndent;
  }
  return text;
}

std::string_view tail(std::size_t entryCount) { return entryCount == 0 ? "]\n}\n" : "\n  ]\n}\n"; }

}  // namespace manifest_text

void Manifest::put(ManifestEntry entry) {
  const std::string path = entry.path();
  const auto same = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const ManifestEntry& existing) { return existing.path() == path; });
  if (same == entries_.end()) {
    entries_.push_back(std::move(entry));
  } else {
    *same = std::move(entry);
  }
}

}  // namespace uakm
