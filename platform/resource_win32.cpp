#include <windows.h>

#include "resource.h"
#include "wide_text_win32.h"

namespace platform {

// FindResourceW compares names without regard to letter case and takes the
// resource in whatever language it has.
std::optional<std::span<const std::byte>> findResource(std::string_view type,
                                                       std::string_view name) {
  const HRSRC found = ::FindResourceW(nullptr, toWide(name).c_str(), toWide(type).c_str());
  if (!found) return std::nullopt;
  const HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  // The bytes lie in the program's mapped image, so they stay valid for the
  // whole run and need no release.
  return std::span<const std::byte>(static_cast<const std::byte*>(bytes),
                                    ::SizeofResource(nullptr, found));
}

}  // namespace platform
