#include "folder_lock_win32.h"

#include <windows.h>

#include <algorithm>

#include "file_system.h"
#include "folder_lock.h"
#include "io_code_win32.h"
#include "wide_text_win32.h"

namespace platform {

std::wstring folderLockName(std::wstring_view fullPath) {
  std::wstring folded(fullPath.size(), L'\0');
  if (!fullPath.empty()) {
    ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, fullPath.data(), static_cast<int>(fullPath.size()),
                   folded.data(), static_cast<int>(folded.size()));
  }
  std::replace(folded.begin(), folded.end(), L'\\', L'/');
  return L"Local\\uakm-folder-lock:" + folded;
}

FolderLock::~FolderLock() {
  if (handle_ == kNoHandle) return;
  const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

IoResult<FolderLock> FolderLock::take(const std::string& folder) { return lockFolder(folder, true); }

IoResult<FolderLock> FolderLock::tryTake(const std::string& folder) { return lockFolder(folder, false); }

IoResult<FolderLock> FolderLock::lockFolder(const std::string& folder, bool wait) {
  const std::string fullPath = absolutePath(folder);
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, folderLockName(toWide(fullPath)).c_str());
  if (mutex == nullptr) return lastRefusal(fullPath);
  // An abandoned mutex was held by a run that ended without releasing it; it
  // is this run's now all the same.
  const DWORD waited = ::WaitForSingleObject(mutex, wait ? INFINITE : 0);
  if (waited == WAIT_TIMEOUT) {
    ::CloseHandle(mutex);
    return FolderLock();
  }
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const IoStatus refusal = lastRefusal(fullPath);
    ::CloseHandle(mutex);
    return refusal;
  }
  return FolderLock(reinterpret_cast<std::intptr_t>(mutex));
}

}  // namespace platform
