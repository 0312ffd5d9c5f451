// What the viewer does with a request's target before it touches the disk:
// the target taken apart, its path checked by its text, then resolved in a
// folder holding links that point out of it. An accepted path has only plain
// components, and a resolved one lies inside the folder, whatever the bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "uakm/viewer/folder_path.h"
#include "uakm/viewer/request_target.h"

namespace {

namespace fs = std::filesystem;
using fuzz::require;

// viewed/ holds a file, a subfolder, and links to a file and a folder above it.
struct ViewedFolder {
  fs::path top;
  fs::path viewed;

  ViewedFolder() {
    top = fs::temp_directory_path() / ("uakm_request_path_" + std::to_string(std::random_device()()));
    fs::create_directories(top / "viewed" / "sub");
    std::ofstream(top / "outside.txt") << "outside";
    std::ofstream(top / "viewed" / "a.raw") << "inside";
    std::ofstream(top / "viewed" / "sub" / "b.raw") << "inside";
    std::error_code ignored;
    fs::create_symlink(top / "outside.txt", top / "viewed" / "out.txt", ignored);
    fs::create_directory_symlink(top, top / "viewed" / "up", ignored);
    viewed = fs::canonical(top / "viewed");
  }
  ~ViewedFolder() {
    std::error_code ignored;
    fs::remove_all(top, ignored);
  }
};

void requirePlainComponents(const std::string& path) {
  if (path.empty()) return;
  require(!path.starts_with('/') && !path.ends_with('/'), "an accepted path is relative, with no trailing slash");
  require(path.find_first_of("\\:") == std::string::npos, "an accepted path has no backslash or colon");
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view component(path.data() + start, end - start);
    require(!component.empty() && component != "." && component != "..", "an accepted component is a name");
    if (end == path.size()) break;
    start = end + 1;
  }
}

void requireResolvedInside(const ViewedFolder& folder, std::string_view requested) {
  const uakm::viewer::CheckedPath checked = uakm::viewer::checkRequestedPath(requested);
  require(checked.path.has_value() == checked.refusal.empty(), "a path is accepted, or refused with a reason");
  if (!checked.path) return;
  requirePlainComponents(*checked.path);
  const auto resolved = uakm::viewer::resolveInFolder(folder.viewed, requested);
  if (!resolved) return;
  const auto [folderEnd, pathAt] =
      std::mismatch(folder.viewed.begin(), folder.viewed.end(), resolved->begin(), resolved->end());
  require(folderEnd == folder.viewed.end(), "a resolved path lies inside the folder");
  require(fs::exists(*resolved), "a resolved path exists");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ViewedFolder folder;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  requireResolvedInside(folder, bytes);
  const auto target = uakm::viewer::parseRequestTarget(bytes);
  if (!target) return 0;
  require(target->route.find('%') == std::string::npos, "a route keeps no escapes");
  if (const auto path = target->query.find("path"); path != target->query.end()) {
    requireResolvedInside(folder, path->second);
  }
  return 0;
}
