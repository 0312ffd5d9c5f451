/*
 * Implements File on Windows, with the CreateFileW handle stored in the intptr_t field. Every open
 * goes through openHandle, which checks the name length first. Reads and writes loop in
 * moveExactly until the full count has moved, and a transfer of zero bytes becomes kReadPastEnd or
 * kDiskFull. The 64-bit positions and sizes are cut to their low 32 bits.
 */
#include <windows.h>

#include <utility>

#include "file.h"
#include "file_name.h"
#include "io_code_win32.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

// Reverses the cast in openHandle, giving back the HANDLE stored in handle_.
HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kSharedForReadingAndWriting = FILE_SHARE_READ | FILE_SHARE_WRITE;
// createProgram opens with no sharing, so no other open of the file succeeds until it is closed.
constexpr DWORD kNotShared = 0;

// INVALID_HANDLE_VALUE is -1, which is also File's "not open".
IoResult<std::intptr_t> openHandle(const std::string& path, DWORD access, DWORD sharing,
                                   DWORD disposition) {
  if (IoStatus name = checkFileName(path); !name.ok()) return name;
  const HANDLE handle = ::CreateFileW(toWide(path).c_str(), access, sharing, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastRefusal(path);
  return reinterpret_cast<std::intptr_t>(handle);
}

// Calls `transfer` until `count` bytes have moved; a call that moves nothing
// means the file has no more to give or take.
template <typename Transfer>
IoStatus moveExactly(std::int32_t count, int shortCode, const std::string& path,
                     Transfer transfer) {
  // A negative count is refused before the loop, so the cast of count - done to DWORD below never
  // sees a negative value.
  if (count < 0) return refusalFromWin32Error(ERROR_INVALID_PARAMETER, path);
  for (std::int32_t done = 0; done < count;) {
    DWORD moved = 0;
    if (!transfer(done, static_cast<DWORD>(count - done), &moved)) return lastRefusal(path);
    // A successful call that moves 0 bytes means the end of the file or a full disk; for example,
    // reading 4 bytes from a 3-byte file moves 3 and then 0, which gives kReadPastEnd.
    if (moved == 0) return {shortCode, path};
    done += static_cast<std::int32_t>(moved);
  }
  return {};
}

// Only the low 32 bits are kept: 0x100000005 becomes 5, and 0xC0000000 becomes a negative int32.
IoResult<std::int32_t> truncatedTo32Bits(LARGE_INTEGER value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.QuadPart));
}

}  // namespace

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The handle this File holds is closed before it takes over the other's, so it does not leak;
    // self-assignment is skipped, so a File never closes its own handle.
    if (isOpen()) ::CloseHandle(native(handle_));
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
  }
  return *this;
}

File::~File() {
  if (isOpen()) ::CloseHandle(native(handle_));
}

// Reading only: a source on a read-only medium, or one that may not be
// written, can still be read. A folder is refused with ERROR_ACCESS_DENIED.
IoResult<File> File::openExisting(const std::string& path) {
  const IoResult<std::intptr_t> opened =
      openHandle(path, GENERIC_READ, kSharedForReadingAndWriting, OPEN_EXISTING);
  // Only the status is passed on, so a refusal gives a File that is not open.
  if (!opened.status.ok()) return opened.status;
  return File(opened.value, path);
}

IoResult<File> File::create(const std::string& path) {
  const IoResult<std::intptr_t> created = openHandle(path, GENERIC_READ | GENERIC_WRITE,
                                                     kSharedForReadingAndWriting, CREATE_ALWAYS);
  if (!created.status.ok()) return created.status;
  return File(created.value, path);
}

IoResult<File> File::createProgram(const std::string& path) {
  const IoResult<std::intptr_t> created =
      openHandle(path, GENERIC_READ | GENERIC_WRITE, kNotShared, CREATE_ALWAYS);
  if (!created.status.ok()) return created.status;
  return File(created.value, path);
}

IoStatus File::read(void* buffer, std::int32_t count) {
  return moveExactly(count, kReadPastEnd, path_, [&](std::int32_t done, DWORD left, DWORD* moved) {
    return ::ReadFile(native(handle_), static_cast<char*>(buffer) + done, left, moved, nullptr);
  });
}

IoStatus File::write(const void* bytes, std::int32_t count) {
  return moveExactly(count, kDiskFull, path_, [&](std::int32_t done, DWORD left, DWORD* moved) {
    return ::WriteFile(native(handle_), static_cast<const char*>(bytes) + done, left, moved, nullptr);
  });
}

IoStatus File::seek(std::int32_t position) {
  LARGE_INTEGER offset{};
  offset.QuadPart = position;
  // A negative position is refused with ERROR_NEGATIVE_SEEK.
  if (!::SetFilePointerEx(native(handle_), offset, nullptr, FILE_BEGIN)) return lastRefusal(path_);
  return {};
}

IoResult<std::int32_t> File::position() const {
  LARGE_INTEGER offset{};
  // Moving by zero from the current position leaves it unchanged and returns where it is.
  if (!::SetFilePointerEx(native(handle_), LARGE_INTEGER{}, &offset, FILE_CURRENT)) {
    return lastRefusal(path_);
  }
  return truncatedTo32Bits(offset);
}

IoResult<std::int32_t> File::size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(native(handle_), &size)) return lastRefusal(path_);
  return truncatedTo32Bits(size);
}

IoStatus File::close() {
  // The handle is gone even when CloseHandle() reports an error.
  const HANDLE handle = native(std::exchange(handle_, kNoHandle));
  if (!::CloseHandle(handle)) return lastRefusal(path_);
  return {};
}

}  // namespace platform
