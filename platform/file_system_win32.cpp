#include <windows.h>

#include "file_system.h"
#include "io_code_win32.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

// The folder part of a path, its last separator included: C:\pictures\ for
// C:\pictures\out.raw, C: for C:out.raw, and . for out.raw.
std::wstring folderOf(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\/:");
  if (end == std::wstring::npos) return L".";
  return path.substr(0, end + 1);
}

// Across volumes a move is a copy, and a copy that fails half-way (a full
// disk) would have emptied the target already. So the bytes go into a new
// file beside the target first, which then replaces the target in one step;
// a failed copy is removed again, and the target is either the whole file or
// as it was.
IoStatus moveAcrossVolumes(const std::wstring& source, const std::wstring& target,
                           const std::string& targetName) {
  wchar_t partial[MAX_PATH + 1] = {};
  if (!::GetTempFileNameW(folderOf(target).c_str(), L"mov", 0, partial)) return lastRefusal(targetName);
  if (!::MoveFileExW(source.c_str(), partial, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ||
      !::MoveFileExW(partial, target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const IoStatus refusal = lastRefusal(targetName);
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

namespace {

// An image editor, a viewer or a virus scanner holding the target open
// refuses the move for as long as it holds it, often only a moment.
bool heldByAnotherProgram(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

constexpr DWORD kMoveRetryMilliseconds = 2000;
constexpr DWORD kMoveRetryPause = 100;

// Windows answers "access denied" both for a file that another program
// holds open and for one the user may not replace; opening it tells which.
DWORD refusalOfMove(const std::wstring& target, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return error;
  const HANDLE file = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return error;
  }
  return ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error;
}

}  // namespace

IoStatus moveFileReplacing(const std::string& source, const std::string& target) {
  const std::wstring wideSource = toWide(source);
  const std::wstring wideTarget = toWide(target);
  for (DWORD waited = 0;; waited += kMoveRetryPause) {
    if (::MoveFileExW(wideSource.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE) return moveAcrossVolumes(wideSource, wideTarget, target);
    if (!heldByAnotherProgram(error) || waited >= kMoveRetryMilliseconds) {
      return refusalFromWin32Error(refusalOfMove(wideTarget, error), target);
    }
    ::Sleep(kMoveRetryPause);
  }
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
