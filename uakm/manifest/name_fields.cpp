/*
 * Converts names between the JSON in memory, which holds the raw name bytes, and the written form,
 * which pairs a readable text field with a hex field whose key ends in the suffix. Both directions
 * walk nested objects and arrays, and reading names a bad hex field by its place.
 */
#include "uakm/manifest/name_fields.h"

#include <vector>

#include "uakm/manifest/json_fields.h"
#include "uakm/utilities/name_bytes.h"

namespace uakm {

namespace {

template <typename Json>
Json namesAsText(const Json& value) {
  if (value.is_array()) {
    Json array = Json::array();
    for (const auto& element : value) array.push_back(namesAsText(element));
    return array;
  }
  // A string directly inside an array is returned as is, because only an object field has a key
  // that a hex field can sit beside.
  if (!value.is_object()) return value;
  Json object = Json::object();
  for (const auto& [key, field] : value.items()) {
    if (field.is_string() && !isUtf8(field.template get_ref<const std::string&>())) {
      const std::string& bytes = field.template get_ref<const std::string&>();
      object[key] = readableText(bytes);
      // For the key "path" this adds "pathBytes"; the text field is set first, so an ordered
      // object keeps the text field ahead of its hex field.
      object[key + std::string(kBytesSuffix)] = hexFromBytes(bytes);
    } else {
      object[key] = namesAsText(field);
    }
  }
  return object;
}

bool endsWithSuffix(const std::string& key) {
  // A key that is only "Bytes" is not a hex field, since removing the suffix would leave an empty
  // key; "pathBytes" is a hex field and names "path".
  return key.size() > kBytesSuffix.size() && key.ends_with(kBytesSuffix);
}

}  // namespace

nlohmann::ordered_json withNamesAsText(const nlohmann::ordered_json& value) { return namesAsText(value); }
nlohmann::json withNamesAsText(const nlohmann::json& value) { return namesAsText(value); }

void takeNamesFromBytes(nlohmann::json& value, const std::string& where) {
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) takeNamesFromBytes(value[i], elementPlace(where, i));
    return;
  }
  if (!value.is_object()) return;
  const JsonFields fields(value, where);
  std::vector<std::string> hexKeys;
  // Hex keys are only collected here, because adding or erasing keys while iterating over items
  // would break the iteration.
  for (auto& [key, field] : value.items()) {
    if (endsWithSuffix(key) && field.is_string()) {
      hexKeys.push_back(key);
    } else {
      takeNamesFromBytes(field, fields.whereOf(key));
    }
  }
  for (const std::string& hexKey : hexKeys) {
    const std::optional<std::string> bytes = bytesFromHex(value[hexKey].get_ref<const std::string&>());
    // wrong throws ManifestError, so *bytes is only reached once the hex has been read.
    if (!bytes) fields.wrong(hexKey, "two lower-case hexadecimal digits per byte of the name");
    // The bytes overwrite any text field of that name, which is how the hex field wins.
    value[hexKey.substr(0, hexKey.size() - kBytesSuffix.size())] = *bytes;
    value.erase(hexKey);
  }
}

}  // namespace uakm
