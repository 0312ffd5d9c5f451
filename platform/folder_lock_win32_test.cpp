/*
 * Gives the Windows probe, which tries an immediate exclusive lock on the folder's lock file. Also
 * checks that lock-file names ignore letter case, contain no path separators, and differ for
 * nearby paths.
 */
#include "folder_lock_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "folder_lock_probe.h"

namespace platform {

bool folderLockIsFree(const std::filesystem::path& folder) {
  const std::wstring file = folderLockFile(std::filesystem::absolute(folder).wstring());
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  // If no lock file exists, no one can hold the lock.
  if (handle == INVALID_HANDLE_VALUE) return true;
  OVERLAPPED start = {};
  const bool free = ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start) != 0;
  // A lock the probe took is released at once so that probing changes nothing.
  if (free) ::UnlockFileEx(handle, 0, 1, 0, &start);
  ::CloseHandle(handle);
  return free;
}

namespace {

TEST(FolderLockName, FoldsLetterCaseAndKeepsFoldersApart) {
  const std::wstring name = folderLockName(L"C:\\Games\\Uakm");
  // The name must be a single file name, with no separators or drive colon.
  EXPECT_EQ(name.find_first_of(L"\\/:"), std::wstring::npos);
  EXPECT_EQ(folderLockName(L"c:\\GAMES\\uakm"), name);
  for (const wchar_t* other : {L"C:\\Games\\Uakm\\Data", L"C:\\Games\\Uakm2", L"C:\\GamesUakm", L"D:\\Games\\Uakm"}) {
    EXPECT_NE(folderLockName(other), name) << other;
  }
}

}  // namespace
}  // namespace platform
