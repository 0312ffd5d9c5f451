/*
 * POSIX part of PrivateFolder: create() asks mkdtemp for a fresh folder under the system's
 * temporary folder, and writeNewFile() makes a file there that must not exist yet, writing all of
 * the content before closing it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "private_folder.h"
#include "system_error.h"

namespace platform {

namespace fs = std::filesystem;

std::unique_ptr<PrivateFolder> PrivateFolder::create(std::string_view prefix, std::string& error) {
  std::error_code failure;
  const fs::path temporary = fs::temp_directory_path(failure);
  if (failure) {
    error = failure.message();
    return nullptr;
  }
  // mkdtemp makes it 0700 under a name no one can foresee.
  std::string pattern = (temporary / (std::string(prefix) + "XXXXXX")).native();
  // mkdtemp overwrites the trailing XXXXXX in place, which is why the pattern is a mutable string.
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = systemErrorText(errno);
    return nullptr;
  }
  // `pattern` now holds the name mkdtemp chose, not the template.
  return std::unique_ptr<PrivateFolder>(new PrivateFolder(pattern));
}

bool PrivateFolder::writeNewFile(const fs::path& file, std::string_view content, std::string& error) {
  // O_EXCL makes the call fail on any existing name and O_NOFOLLOW on a symbolic link; the umask
  // can only narrow the 0600 mode.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    error = systemErrorText(errno);
    return false;
  }
  std::size_t written = 0;
  // A write may take fewer bytes than asked, so the loop continues from where the last one
  // stopped.
  while (written < content.size()) {
    const ssize_t step = ::write(descriptor, content.data() + written, content.size() - written);
    // A write interrupted by a signal before moving anything is simply retried.
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      error = systemErrorText(errno);
      ::close(descriptor);
      return false;
    }
    written += static_cast<std::size_t>(step);
  }
  // A failure reported by close counts as a failed write.
  if (::close(descriptor) != 0) {
    error = systemErrorText(errno);
    return false;
  }
  return true;
}

}  // namespace platform
