#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "file.h"
#include "file_name.h"
#include "io_code_posix.h"

namespace platform {

namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

bool folderMissing(const std::filesystem::path& folder) {
  std::error_code error;
  return !folder.empty() && !std::filesystem::is_directory(folder, error);
}

// ENOENT stands for a missing file and a missing folder on the path alike;
// the reports name the two differently.
IoStatus openFailure(const std::string& path, int error) {
  IoStatus status = refusalFromErrno(error, path);
  if (status.code == kFileNotFound && folderMissing(std::filesystem::path(path).parent_path())) {
    status.code = kInvalidFileName;
  }
  return status;
}

// Calls `transfer` until `count` bytes have moved; a call that moves nothing
// means the file has no more to give or take.
template <typename Transfer>
IoStatus moveExactly(std::int32_t count, int shortCode, const std::string& path,
                     Transfer transfer) {
  if (count < 0) return refusalFromErrno(EINVAL, path);
  for (std::int32_t done = 0; done < count;) {
    const ssize_t moved = transfer(done, static_cast<std::size_t>(count - done));
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return refusalFromErrno(errno, path);
    if (moved == 0) return {shortCode, path};
    done += static_cast<std::int32_t>(moved);
  }
  return {};
}

IoResult<std::int32_t> truncatedTo32Bits(off_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (isOpen()) ::close(descriptor(handle_));
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
  }
  return *this;
}

File::~File() {
  if (isOpen()) ::close(descriptor(handle_));
}

IoResult<File> File::openExisting(const std::string& path) {
  if (IoStatus name = checkFileName(path); !name.ok()) return name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return openFailure(path, errno);
  File file(fd, path);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refusalFromErrno(errno, path);
  // A folder opens for reading here, but is no file to copy from.
  if (S_ISDIR(info.st_mode)) return IoStatus{kAccessDenied, path};
  return file;
}

IoResult<File> File::create(const std::string& path) {
  if (IoStatus name = checkFileName(path); !name.ok()) return name;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return openFailure(path, errno);
  return File(fd, path);
}

IoResult<File> File::createProgram(const std::string& path) {
  IoResult<File> created = create(path);
  if (!created.status.ok()) return created;
  const int fd = descriptor(created.value.handle_);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refusalFromErrno(errno, path);
  // Only a regular file gets the mode: a device such as /dev/full keeps its own.
  if (S_ISREG(info.st_mode) && ::fchmod(fd, 0755) != 0) return refusalFromErrno(errno, path);
  return created;
}

IoStatus File::read(void* buffer, std::int32_t count) {
  return moveExactly(count, kReadPastEnd, path_, [&](std::int32_t done, std::size_t left) {
    return ::read(descriptor(handle_), static_cast<char*>(buffer) + done, left);
  });
}

IoStatus File::write(const void* bytes, std::int32_t count) {
  return moveExactly(count, kDiskFull, path_, [&](std::int32_t done, std::size_t left) {
    return ::write(descriptor(handle_), static_cast<const char*>(bytes) + done, left);
  });
}

IoStatus File::seek(std::int32_t position) {
  if (::lseek(descriptor(handle_), position, SEEK_SET) < 0) return refusalFromErrno(errno, path_);
  return {};
}

IoResult<std::int32_t> File::position() const {
  const off_t offset = ::lseek(descriptor(handle_), 0, SEEK_CUR);
  if (offset < 0) return refusalFromErrno(errno, path_);
  return truncatedTo32Bits(offset);
}

IoResult<std::int32_t> File::size() const {
  struct stat info {};
  if (::fstat(descriptor(handle_), &info) != 0) return refusalFromErrno(errno, path_);
  return truncatedTo32Bits(info.st_size);
}

IoStatus File::close() {
  // The descriptor is gone even when close() reports an error.
  const int fd = descriptor(std::exchange(handle_, kNoHandle));
  if (::close(fd) != 0) return refusalFromErrno(errno, path_);
  return {};
}

}  // namespace platform
