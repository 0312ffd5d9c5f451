// Reading the fields of a JSON object that a user may have edited: every
// missing or wrong field is a ManifestError that names it by its place in the
// document ("inputs[2].members[0].size").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "uakm/manifest/manifest_error.h"

namespace uakm {

class JsonFields {
 public:
  // Throws ManifestError when `object` is not an object.
  JsonFields(const nlohmann::json& object, std::string where);

  const std::string& where() const { return where_; }
  std::string whereOf(std::string_view key) const;

  // Required fields throw ManifestError when missing; optional ones give
  // nothing then. Either kind throws when present with the wrong type.
  const nlohmann::json& value(std::string_view key) const;
  std::string text(std::string_view key) const;
  std::optional<std::string> optionalText(std::string_view key) const;
  bool flag(std::string_view key) const;
  std::optional<bool> optionalFlag(std::string_view key) const;
  std::uint64_t count(std::string_view key) const;
  std::optional<std::uint64_t> optionalCount(std::string_view key) const;
  const nlohmann::json& array(std::string_view key) const;
  // The object under `key`, or null when there is none.
  nlohmann::json optionalObject(std::string_view key) const;

  [[noreturn]] void wrong(std::string_view key, std::string_view expected) const;

 private:
  const nlohmann::json* find(std::string_view key) const;

  const nlohmann::json& object_;
  std::string where_;
};

// 64 lower-case hexadecimal digits, as the manifest writes a SHA-256.
bool isSha256Digest(std::string_view text);

// "inputs[2]" from "inputs" and 2.
std::string elementPlace(const std::string& arrayPlace, std::size_t index);

}  // namespace uakm
