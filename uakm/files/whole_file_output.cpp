/*
 * Writes a file by filling a fresh partial file beside the target and moving it over the target
 * only once it is complete. PartialFile removes the partial file on any return or exception unless
 * the move took place. writeBesideAndMove is the shared core. The public writers differ only in
 * whether they refuse an existing target, make folders, and flush before the move or later.
 */
#include "uakm/files/whole_file_output.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/disk_flush.h"
#include "platform/system_error.h"
#include "uakm/utilities/injected_failure.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

std::string existsAlready(const fs::path& target) {
  return utf8FromPath(target) + " exists already (--force replaces it)";
}

bool somethingAt(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link, even one pointing nowhere, counts as
  // something at the path.
  return fs::exists(fs::symlink_status(path, error));
}

// The new file beside the target, removed unless it took the target's place.
class PartialFile {
 public:
  explicit PartialFile(const fs::path& target) : path_(uniqueFileBeside(target)) {}
  ~PartialFile() {
    std::error_code error;
    // Errors are ignored here: a destructor must not throw, and the caller already has its own
    // result to report.
    if (!moved_) fs::remove(path_, error);
  }
  // The class is not copyable, so only one object can ever remove a given partial file.
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  const fs::path& path() const { return path_; }
  void moved() { moved_ = true; }

 private:
  const fs::path path_;
  bool moved_ = false;
};

struct BesideOutcome {
  std::optional<std::string> failure;  // the reason alone
  bool keptExisting = false;  // without `replace`, a target appeared while the file was written
};

enum class Flush { beforeMove, later };

BesideOutcome writeBesideAndMove(const fs::path& target, std::span<const std::uint8_t> bytes, bool replace,
                                 Flush flush = Flush::beforeMove) {
  PartialFile partial(target);
  if (std::optional<std::string> failure = writeBytes(partial.path(), bytes)) return {std::move(failure)};
  throwIfInjectedHere("partial-written");
  // A second check runs just before the move. A target that appeared while the bytes were written
  // is kept, and the destructor removes the partial file.
  if (!replace && somethingAt(target)) return {std::nullopt, true};
  const std::string from = utf8FromPath(partial.path());
  const std::string to = utf8FromPath(target);
  const platform::IoStatus moved =
      flush == Flush::later ? platform::moveFileFlushingLater(from, to) : platform::moveFileDurably(from, to);
  if (!moved.ok()) return {"the finished file cannot take its place: " + platform::failureReason(moved)};
  // moved() is called only after a successful move, so any earlier return or exception still leads
  // to the partial file being removed.
  partial.moved();
  return {};
}

}  // namespace

fs::path uniqueFileBeside(const fs::path& target) {
  // Each thread gets its own generator, seeded once, so threads draw numbers without sharing
  // state.
  static thread_local std::mt19937 numbers{std::random_device{}()};
  for (;;) {
    fs::path partial = target;
    partial += pathFromUtf8(".uakm-partial-" + std::to_string(numbers()));
    // Draws again until the candidate is free: for "a.txt", it tries "a.txt.uakm-partial-"
    // followed by each new number.
    if (!somethingAt(partial)) return partial;
  }
}

std::optional<std::string> writeBytes(const fs::path& file, std::span<const std::uint8_t> bytes) {
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream is closed before its state is tested, so an error while writing out the last
  // buffered bytes also counts as a failure.
  out.close();
  if (out) return std::nullopt;
  return errno ? std::generic_category().message(errno) : "the write failed";
}

std::optional<std::string> writeWholeFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                                          bool replace) {
  // This check runs before any folder is made, so refusing an existing target leaves the disk
  // untouched.
  if (!replace && somethingAt(target)) return existsAlready(target);
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return utf8FromPath(target.parent_path()) + " cannot be made: " + error.message();
  const BesideOutcome outcome = writeBesideAndMove(target, bytes, replace);
  if (outcome.failure) return "cannot write " + utf8FromPath(target) + ": " + *outcome.failure;
  if (outcome.keptExisting) return existsAlready(target);
  return std::nullopt;
}

std::optional<std::string> replaceWholeFile(const fs::path& target, std::span<const std::uint8_t> bytes) {
  return writeBesideAndMove(target, bytes, true).failure;
}

std::optional<std::string> replaceWholeFileFlushingLater(const fs::path& target, std::span<const std::uint8_t> bytes) {
  return writeBesideAndMove(target, bytes, true, Flush::later).failure;
}

}  // namespace uakm
