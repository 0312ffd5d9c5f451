/*
 * Locks a folder on Windows by locking the first byte of a per-folder lock file kept in the
 * temporary folder. The file is named by a digest of the folder's case-folded full path.
 * lockFolder checks that the path names a folder, makes the lock-file folder, opens the file and
 * locks it. A held handle moves into the FolderLock, whose destructor unlocks and closes it. take
 * waits for the lock; tryTake gives an unheld FolderLock with an ok status when another holder has
 * it.
 */
#include "folder_lock_win32.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "file_system.h"
#include "folder_lock.h"
#include "io_code_win32.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

std::uint64_t fnv1a(std::wstring_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const wchar_t unit : text) {
    // Each UTF-16 unit feeds its low byte and then its high byte: L'A' (0x0041) feeds 0x41, then
    // 0x00.
    for (int shift = 0; shift < 16; shift += 8) {
      hash ^= (static_cast<std::uint16_t>(unit) >> shift) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

std::wstring temporaryFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // Without a temporary folder the lock files go under the current directory. Appending an empty
  // name adds the trailing separator that folderLockFile relies on.
  return error ? std::wstring(L".\\") : (folder / L"").wstring();
}

// The lock covers the file's first byte, whether or not the file holds one.
IoStatus lockFirstByte(HANDLE file, FolderLock::Mode mode, bool wait, bool& held, const std::string& fullPath) {
  // Without LOCKFILE_EXCLUSIVE_LOCK the lock is shared, so several readers can hold it at once.
  DWORD flags = mode == FolderLock::Mode::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (!wait) flags |= LOCKFILE_FAIL_IMMEDIATELY;
  OVERLAPPED start = {};
  // One byte at offset 0 (length low 1, high 0). The zeroed OVERLAPPED supplies the offset, and
  // the destructor unlocks the same range.
  held = ::LockFileEx(file, flags, 0, 1, 0, &start) != 0;
  if (held) return {};
  const DWORD error = ::GetLastError();
  // When not waiting, a lock held elsewhere fails with ERROR_LOCK_VIOLATION; that is reported as
  // success with held left false.
  if (!wait && error == ERROR_LOCK_VIOLATION) return {};
  return refusalFromWin32Error(error, fullPath);
}

}  // namespace

std::wstring folderLockName(std::wstring_view fullPath) {
  // Upper-casing in the invariant locale keeps the length and makes paths that differ only in case
  // hash alike.
  std::wstring folded(fullPath.size(), L'\0');
  if (!fullPath.empty()) {
    ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, fullPath.data(), static_cast<int>(fullPath.size()),
                   folded.data(), static_cast<int>(folded.size()));
  }
  // 16 zero-padded hex digits of the 64-bit digest, plus the terminating null.
  wchar_t digits[17] = {};
  std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(fnv1a(folded)));
  return std::wstring(L"uakm-folder-lock-") + digits + L".lock";
}

std::wstring folderLockFile(std::wstring_view fullPath) {
  return temporaryFolder() + L"uakm-folder-locks\\" + folderLockName(fullPath);
}

FolderLock::~FolderLock() {
  // A default or refused FolderLock holds no handle and has nothing to release.
  if (handle_ == kNoHandle) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  // A zeroed OVERLAPPED names offset 0, the byte that lockFirstByte locked.
  OVERLAPPED start = {};
  ::UnlockFileEx(file, 0, 1, 0, &start);
  ::CloseHandle(file);
}

IoResult<FolderLock> FolderLock::take(const std::string& folder, Mode mode) { return lockFolder(folder, mode, true); }

IoResult<FolderLock> FolderLock::tryTake(const std::string& folder, Mode mode) {
  return lockFolder(folder, mode, false);
}

// Each lock opens the file anew: Windows keeps a byte-range lock per handle,
// so two locks of one process are two holders, as they are elsewhere. The
// system releases the locks of a handle when its process ends.
IoResult<FolderLock> FolderLock::lockFolder(const std::string& folder, Mode mode, bool wait) {
  // The absolute path serves both as the file name in any refusal and as the input of the lock
  // file's digest.
  const std::string fullPath = absolutePath(folder);
  const DWORD attributes = ::GetFileAttributesW(toWide(fullPath).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastRefusal(fullPath);
  // A path naming a file rather than a folder is refused with ERROR_DIRECTORY.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return refusalFromWin32Error(ERROR_DIRECTORY, fullPath);
  // The result of CreateDirectoryW is ignored because the folder usually exists already; a real
  // failure shows up when CreateFileW fails.
  const std::wstring lockFile = folderLockFile(toWide(fullPath));
  ::CreateDirectoryW(lockFile.substr(0, lockFile.find_last_of(L'\\')).c_str(), nullptr);
  // OPEN_ALWAYS creates the file on first use and reuses it afterwards. Sharing every access lets
  // other holders open their own handles to the same file at the same time.
  const HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastRefusal(fullPath);
  bool held = false;
  const IoStatus status = lockFirstByte(file, mode, wait, held, fullPath);
  // The handle's ownership passes to the FolderLock, which closes it on destruction.
  if (status.ok() && held) return FolderLock(reinterpret_cast<std::intptr_t>(file));
  ::CloseHandle(file);
  // The handle has already been closed on both unheld paths; a failure returns its status.
  if (!status.ok()) return status;
  // The lock is held elsewhere and tryTake did not wait: an ok status with an unheld FolderLock.
  return FolderLock();
}

}  // namespace platform
