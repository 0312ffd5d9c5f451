// The page's own files (uakm/viewer/page/), built into the program so that
// the viewer needs nothing beside it and fetches nothing from elsewhere.
#pragma once

#include <span>
#include <string_view>

namespace uakm::viewer {

struct PageFile {
  std::string_view name;  // "viewer.js"
  std::string_view content;
};

std::span<const PageFile> pageFiles();

}  // namespace uakm::viewer
