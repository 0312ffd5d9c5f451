#include <windows.h>

#include <filesystem>

#include "file_system.h"
#include "io_code_win32.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

// Across volumes a move is a copy, and a copy that fails half-way (a full
// disk) would have emptied the target already. So the bytes go into a new
// file beside the target first, which then replaces the target in one step;
// a failed copy is removed again, and the target is either the whole file or
// as it was.
IoStatus moveAcrossVolumes(const std::wstring& source, const std::string& target) {
  std::wstring folder = std::filesystem::path(toWide(target)).parent_path().wstring();
  if (folder.empty()) folder = L".";
  wchar_t partial[MAX_PATH + 1] = {};
  if (!::GetTempFileNameW(folder.c_str(), L"mov", 0, partial)) return lastRefusal(target);
  if (!::MoveFileExW(source.c_str(), partial, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ||
      !::MoveFileExW(partial, toWide(target).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const IoStatus refusal = lastRefusal(target);
    ::DeleteFileW(partial);
    return refusal;
  }
  return {};
}

}  // namespace

bool fileExists(const std::string& path) {
  return ::GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

IoStatus deleteFile(const std::string& path) {
  if (!::DeleteFileW(toWide(path).c_str())) return lastRefusal(path);
  return {};
}

IoStatus moveFileReplacing(const std::string& source, const std::string& target) {
  const std::wstring wideSource = toWide(source);
  if (::MoveFileExW(wideSource.c_str(), toWide(target).c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  if (::GetLastError() == ERROR_NOT_SAME_DEVICE) return moveAcrossVolumes(wideSource, target);
  return lastRefusal(target);
}

std::string absolutePath(const std::string& path) {
  const std::wstring wide = toWide(path);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return fromWide(full);
}

}  // namespace platform
