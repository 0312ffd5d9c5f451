/*
 * Windows part of PrivateFolder: create() builds a security descriptor from the user's SID that
 * only that user may access and that is inherited by anything made inside, then tries random names
 * under the temporary folder until CreateDirectoryW makes one. writeNewFile() then creates the
 * file with CREATE_NEW, so it takes that descriptor from the folder.
 */
#include <windows.h>

#include <sddl.h>

#include <random>
#include <system_error>
#include <vector>

#include "handle_write_win32.h"
#include "private_folder.h"
#include "system_error.h"
#include "wide_text_win32.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// "D:P(A;OICI;FA;;;<the user's SID>)": the user alone, and everything made
// inside inherits it.
std::wstring usersOnlyDescriptor() {
  // Any failure here ends with an empty string, which create() treats as an error.
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  // The first call is expected to fail and only report the size, which this buffer then holds.
  std::vector<unsigned char> buffer(size);
  std::wstring descriptor;
  // A zero size means the first query failed, so the second is not tried.
  if (size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    wchar_t* sid = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
      // The string form is copied out before LocalFree releases it.
      descriptor = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
      ::LocalFree(sid);
    }
  }
  ::CloseHandle(token);
  return descriptor;
}

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::create(std::string_view prefix, std::string& error) {
  const std::wstring descriptorText = usersOnlyDescriptor();
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  // The descriptor converted here is freed after the loop, whether or not a folder was made.
  if (descriptorText.empty() ||
      !::ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptorText.c_str(), SDDL_REVISION_1,
                                                               &attributes.lpSecurityDescriptor, nullptr)) {
    error = systemErrorText(static_cast<int>(::GetLastError()));
    return nullptr;
  }
  std::error_code failure;
  const fs::path temporary = fs::temp_directory_path(failure);
  // Each name joins the prefix with two random numbers; at most 16 are tried.
  std::random_device random;
  std::unique_ptr<PrivateFolder> made;
  // The loop ends on a made folder, on a failed temporary-path lookup, on any error other than a
  // taken name, or after 16 attempts.
  for (int attempt = 0; !failure && !made && attempt < 16; ++attempt) {
    const fs::path folder = temporary / (toWide(prefix) + std::to_wstring(random()) + std::to_wstring(random()));
    // CreateDirectory fails on a name that exists, so nothing made by
    // another is ever taken for ours.
    if (::CreateDirectoryW(folder.c_str(), &attributes)) {
      // The folder gets the descriptor through `attributes` when it is made, not afterwards.
      made.reset(new PrivateFolder(folder));
    } else if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      error = systemErrorText(static_cast<int>(::GetLastError()));
      break;
    }
  }
  ::LocalFree(attributes.lpSecurityDescriptor);
  // A failed temporary-path lookup replaces any other message, since no name was tried.
  if (failure) error = failure.message();
  // Only the case of 16 taken names reaches here without a message.
  if (!made && error.empty()) error = "no free name for a temporary folder";
  return made;
}

bool PrivateFolder::writeNewFile(const fs::path& file, std::string_view content, std::string& error) {
  // CREATE_NEW fails if the name exists; share mode 0 keeps others from opening the file while it
  // is written, and FILE_FLAG_OPEN_REPARSE_POINT keeps a reparse point from being followed.
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = systemErrorText(static_cast<int>(::GetLastError()));
    return false;
  }
  const IoStatus written = writeAllToHandle(handle, content);
  bool ok = written.ok();
  if (!ok) error = failureReason(written);
  // The handle is always closed, but a close failure is only reported when writing succeeded, so
  // the first error is the one kept.
  if (!::CloseHandle(handle) && ok) {
    ok = false;
    error = systemErrorText(static_cast<int>(::GetLastError()));
  }
  return ok;
}

}  // namespace platform
