// Names in JSON that are not UTF-8 text. A JSON string holds text only, so a
// field whose value is not UTF-8 (a name in a DOS code page, say) is written
// readably, each byte that is not text escaped as "\xNN", with the name's
// very bytes as hex digits in a field beside it whose key ends in "Bytes":
//
//   "path": "GAME/\\x8a\\xe8NA.DBE", "pathBytes": "47414d452f8ae84e412e444245"
//
// Read back, the hex field wins and takes the text field's place, so the
// JSON in memory holds the bytes themselves.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace uakm {

inline constexpr std::string_view kBytesSuffix = "Bytes";

// `object`'s fields, in order, each string that is not UTF-8 followed by its
// hex field; objects and arrays inside are treated the same way.
nlohmann::ordered_json withNamesAsText(const nlohmann::ordered_json& value);
nlohmann::json withNamesAsText(const nlohmann::json& value);

// The other way: every hex field's bytes in its text field's place. `where`
// names `value` in messages ("inputs[2]"). Throws ManifestError for a hex
// field that is not hex digits.
void takeNamesFromBytes(nlohmann::json& value, const std::string& where);

}  // namespace uakm
