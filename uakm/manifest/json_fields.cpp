/*
 * JsonFields wraps one JSON object and the place that names it; each getter looks a key up, checks
 * the type and returns the value or throws a ManifestError naming the field's place. The helper
 * functions below build those places and messages. The object is held by reference, so it must
 * outlive the JsonFields reading it.
 */
#include "uakm/manifest/json_fields.h"

namespace uakm {

namespace {

// A field's value as the message shows it; long values are cut short.
std::string shown(const nlohmann::json& value) {
  constexpr std::size_t kLongest = 40;
  // The replace handler keeps dump from throwing on a string that is not valid UTF-8 while a
  // message is being built.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A string of 100 'x' dumps as 102 characters with its quotes; cut to 40, it shows as a quote,
  // 39 'x' and "...".
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// An empty place is the document's top level.
std::string placeLabel(const std::string& where) { return where.empty() ? "the manifest" : where; }

}  // namespace

JsonFields::JsonFields(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {
  // Checked once here, so every getter below can call find on an object.
  if (!object_.is_object()) {
    throw ManifestError(placeLabel(where_) + ": expected an object, found " + shown(object_));
  }
}

std::string JsonFields::whereOf(std::string_view key) const {
  // "inputs[2]" and "path" give "inputs[2].path"; at the top level the key stands alone, as
  // "kind".
  return where_.empty() ? std::string(key) : where_ + "." + std::string(key);
}

const nlohmann::json* JsonFields::find(std::string_view key) const {
  const auto found = object_.find(key);
  return found == object_.end() ? nullptr : &*found;
}

void JsonFields::wrong(std::string_view key, std::string_view expected) const {
  const nlohmann::json* found = find(key);
  // The "found" part is added only when the key is present, so the same call serves a missing
  // value and a wrong one.
  throw ManifestError(whereOf(key) + ": expected " + std::string(expected) +
                      (found ? ", found " + shown(*found) : std::string()));
}

const nlohmann::json& JsonFields::value(std::string_view key) const {
  const nlohmann::json* found = find(key);
  // A missing field names the object that lacks it, as in inputs[0]: no field "path", not the
  // field's own place.
  if (!found) throw ManifestError(placeLabel(where_) + ": no field \"" + std::string(key) + "\"");
  return *found;
}

std::string JsonFields::text(std::string_view key) const {
  const nlohmann::json& found = value(key);
  if (!found.is_string()) wrong(key, "a string");
  return found.get<std::string>();
}

std::optional<std::string> JsonFields::optionalText(std::string_view key) const {
  // Nothing is returned only when the key is absent; a present value of the wrong type still
  // throws through the required getter.
  if (!find(key)) return std::nullopt;
  return text(key);
}

bool JsonFields::flag(std::string_view key) const {
  const nlohmann::json& found = value(key);
  if (!found.is_boolean()) wrong(key, "true or false");
  return found.get<bool>();
}

std::optional<bool> JsonFields::optionalFlag(std::string_view key) const {
  if (!find(key)) return std::nullopt;
  return flag(key);
}

std::uint64_t JsonFields::count(std::string_view key) const {
  const nlohmann::json& found = value(key);
  // nlohmann's parser stores a non-negative integer as unsigned, but a value built in code may be
  // signed, so a signed integer of 0 or more is also taken; -1 and 4.5 fail both tests.
  if (!found.is_number_unsigned() && !(found.is_number_integer() && found.get<std::int64_t>() >= 0)) {
    wrong(key, "a whole number of 0 or more");
  }
  return found.get<std::uint64_t>();
}

std::optional<std::uint64_t> JsonFields::optionalCount(std::string_view key) const {
  if (!find(key)) return std::nullopt;
  return count(key);
}

const nlohmann::json& JsonFields::array(std::string_view key) const {
  const nlohmann::json& found = value(key);
  if (!found.is_array()) wrong(key, "an array");
  return found;
}

nlohmann::json JsonFields::optionalObject(std::string_view key) const {
  const nlohmann::json* found = find(key);
  // A JSON null, not a null pointer, so callers can test is_object() on the result.
  if (!found) return nullptr;
  if (!found->is_object()) wrong(key, "an object");
  return *found;
}

std::string elementPlace(const std::string& arrayPlace, std::size_t index) {
  return arrayPlace + "[" + std::to_string(index) + "]";
}

bool isSha256Digest(std::string_view text) {
  // Upper-case digits are refused: "BA78" fails even apart from its length.
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace uakm
