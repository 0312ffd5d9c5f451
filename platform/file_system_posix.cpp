#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "file_system.h"
#include "io_code_posix.h"

namespace platform {

namespace {

// rename() stays on one file system; across two the bytes are copied over and
// the source deleted, as a move between volumes does elsewhere.
IoStatus copyAcrossVolumes(const std::string& source, const std::string& target) {
  std::error_code error;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (error) return refusalFromErrno(error.value(), target);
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
