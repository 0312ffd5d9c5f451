#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "file_system.h"
#include "io_code_posix.h"

namespace platform {

namespace {

// rename() stays on one file system. Across two, the bytes are copied into a
// new file beside the target, which then replaces the target in one step, and
// the source is deleted. A copy that fails (a full disk) is removed again, so
// the target is either the whole file or as it was.
IoStatus copyAcrossVolumes(const std::string& source, const std::string& target) {
  std::string partial = (std::filesystem::path(target).parent_path() / ".moving-XXXXXX").string();
  const int descriptor = ::mkstemp(partial.data());
  if (descriptor < 0) return refusalFromErrno(errno, target);
  ::close(descriptor);
  std::error_code error;
  std::filesystem::copy_file(source, partial, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (!error && ::rename(partial.c_str(), target.c_str()) != 0) {
    error = std::error_code(errno, std::generic_category());
  }
  if (error) {
    ::unlink(partial.c_str());
    return refusalFromErrno(error.value(), target);
  }
  if (::unlink(source.c_str()) != 0) return refusalFromErrno(errno, source);
  return {};
}

}  // namespace

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

IoStatus deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return refusalFromErrno(errno, path);
  return {};
}

IoStatus moveFileReplacing(const std::string& source, const std::string& target) {
  if (::rename(source.c_str(), target.c_str()) == 0) return {};
  if (errno == EXDEV) return copyAcrossVolumes(source, target);
  return refusalFromErrno(errno, target);
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace platform
