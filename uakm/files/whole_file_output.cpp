#include "uakm/files/whole_file_output.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/file_system.h"
#include "platform/system_error.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

std::string existsAlready(const fs::path& target) {
  return utf8FromPath(target) + " exists already (--force replaces it)";
}

// A name beside the target that nothing else uses: a user's file of that
// name must not be overwritten either.
fs::path partialFileBeside(const fs::path& target) {
  static thread_local std::mt19937 numbers{std::random_device{}()};
  for (;;) {
    fs::path partial = target;
    partial += pathFromUtf8(".uakm-partial-" + std::to_string(numbers()));
    std::error_code error;
    if (!fs::exists(fs::symlink_status(partial, error))) return partial;
  }
}

}  // namespace

std::optional<std::string> writeBytes(const fs::path& file, std::span<const std::uint8_t> bytes) {
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return std::nullopt;
  return errno ? std::generic_category().message(errno) : "the write failed";
}

std::optional<std::string> writeWholeFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                                          bool replace) {
  std::error_code error;
  if (!replace && fs::exists(fs::symlink_status(target, error))) return existsAlready(target);
  fs::create_directories(target.parent_path(), error);
  if (error) return utf8FromPath(target.parent_path()) + " cannot be made: " + error.message();

  const fs::path partial = partialFileBeside(target);
  std::optional<std::string> failure = writeBytes(partial, bytes);
  if (failure) {
    failure = "cannot write " + utf8FromPath(partial) + ": " + *failure;
  } else if (!replace && fs::exists(fs::symlink_status(target, error))) {
    failure = existsAlready(target);  // it appeared while the file was written
  } else if (const platform::IoStatus moved = platform::moveFileReplacing(utf8FromPath(partial), utf8FromPath(target));
             !moved.ok()) {
    failure = "cannot move " + utf8FromPath(partial) + " to " + utf8FromPath(target) + ": " +
              platform::failureReason(moved);
  }
  if (failure) fs::remove(partial, error);
  return failure;
}

}  // namespace uakm
