#include "uakm/files/manifest_update.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/file_system.h"
#include "platform/system_error.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readText(const fs::path& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (!file) return "cannot be read";
  text = bytes.str();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> addToManifest(const fs::path& folder, std::vector<ManifestEntry> entries) {
  const fs::path path = folder / pathFromUtf8(kManifestName);
  const std::string shown = utf8FromPath(path.lexically_normal());
  Manifest manifest;
  std::error_code error;
  if (fs::exists(path, error)) {
    std::string text;
    if (const auto failure = readText(path, text)) return shown + ": " + *failure;
    try {
      manifest = Manifest::parse(text);
    } catch (const ManifestError& invalid) {
      return shown + ": not added to, as it is not a manifest: " + invalid.what();
    }
  }
  for (ManifestEntry& entry : entries) manifest.put(std::move(entry));

  const fs::path fresh = folder / pathFromUtf8(std::string(kManifestName) + ".new");
  const std::string text = manifest.serialise();
  if (const auto failure = writeBytes(fresh, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
    fs::remove(fresh, error);
    return shown + ": cannot be written: " + *failure;
  }
  const platform::IoStatus moved = platform::moveFileReplacing(utf8FromPath(fresh), utf8FromPath(path));
  if (!moved.ok()) return shown + ": cannot be written: " + platform::failureReason(moved);
  return std::nullopt;
}

}  // namespace uakm
