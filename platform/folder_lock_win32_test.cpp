#include "folder_lock_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "folder_lock_probe.h"

namespace platform {

// From another thread: the thread that holds a mutex takes it again at once.
bool folderLockIsFree(const std::filesystem::path& folder) {
  const std::wstring name = folderLockName(std::filesystem::absolute(folder).wstring());
  bool free = false;
  std::thread([&] {
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
    if (mutex == nullptr) {
      free = true;
      return;
    }
    free = ::WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0;
    if (free) ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
  }).join();
  return free;
}

namespace {

TEST(FolderLockName, FoldsLetterCaseAndKeepsFoldersApart) {
  const std::wstring name = folderLockName(L"C:\\Games\\Uakm");
  EXPECT_EQ(name.rfind(L"Local\\", 0), 0u);
  EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);
  EXPECT_EQ(folderLockName(L"c:\\GAMES\\uakm"), name);
  for (const wchar_t* other : {L"C:\\Games\\Uakm\\Data", L"C:\\Games\\Uakm2", L"C:\\GamesUakm", L"D:\\Games\\Uakm"}) {
    EXPECT_NE(folderLockName(other), name) << other;
  }
}

}  // namespace
}  // namespace platform
