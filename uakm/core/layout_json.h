// The layout in the manifest: plain JSON objects that the manifest stores as
// they are. Binary bytes travel as lower-case hexadecimal text.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "uakm/core/file_image.h"

namespace uakm {

// A layout object that is not what the core wrote: `where` names the field
// ("layout.header"), `what` says what is wrong with it.
struct LayoutError : std::runtime_error {
  LayoutError(std::string field, const std::string& what)
      : std::runtime_error(field + ": " + what), where(std::move(field)) {}
  std::string where;
};

nlohmann::json fileLayoutToJson(const FileImage& image);
nlohmann::json memberLayoutToJson(const FileImage& image, const Member& member);

// Missing layout objects (a member a user added to the manifest) are fine:
// the member then gets a fresh layout (for an entry archive, a new header).
void fileLayoutFromJson(const nlohmann::json& layout, FileImage& image);
void memberLayoutFromJson(const nlohmann::json& layout, Format format, Member& member);

}  // namespace uakm
