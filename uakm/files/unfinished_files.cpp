/*
 * Keeps the on-disk list of files that an unpack run may change: each file is listed before it is
 * written, and the list is rewritten or removed once a manifest covers the files. The set
 * unsettled_ holds what the list should contain after settling. add puts new files into it and
 * appends their lines to the list, flushed to disk. settledBy only drops files from the set, and
 * settle then rewrites the list from the set as a whole file, or removes it when the set is empty.
 * Every public method takes the same mutex.
 */
#include "uakm/files/unfinished_files.h"

#include <cerrno>
#include <system_error>

#include "platform/disk_flush.h"
#include "platform/system_error.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/utilities/name_bytes.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

fs::path listIn(const fs::path& folder) { return folder / pathFromUtf8(kUnfinishedName); }

// The hex form lets any byte sequence round-trip through readUnfinishedFiles; the text after the
// tab is only for a reader.
std::string lineOf(const std::string& file) { return hexFromBytes(file) + "\t" + readableText(file) + "\n"; }

std::string lastError() { return errno ? std::generic_category().message(errno) : "the write failed"; }

}  // namespace

std::set<std::string> readUnfinishedFiles(const fs::path& folder) {
  std::set<std::string> files;
  std::ifstream list(listIn(folder), std::ios::binary);
  for (std::string line; std::getline(list, line);) {
    // A line cut short by a killed run names a file that was not written yet.
    if (const std::optional<std::string> file = bytesFromHex(line.substr(0, line.find('\t')))) {
      // Only a line that reaches its tab counts, so a line cut before its tab is dropped even when
      // its digits decode.
      if (line.find('\t') != std::string::npos) files.insert(*file);
    }
  }
  return files;
}

UnfinishedFiles::UnfinishedFiles(const fs::path& folder)
    : path_(listIn(folder)), shown_(utf8FromPath(path_.lexically_normal())), unsettled_(readUnfinishedFiles(folder)) {}

std::optional<std::string> UnfinishedFiles::open() {
  if (file_.is_open()) return std::nullopt;
  // errno is cleared first so that lastError reports this open and not a value left by earlier
  // code.
  errno = 0;
  file_.open(path_, std::ios::binary | std::ios::app);
  if (!file_) return shown_ + ": cannot be written: " + lastError();
  // Besides the list's own bytes, add relies on the folder that holds the list being flushed as
  // well.
  platform::flushFolderToDisk(utf8FromPath(path_.parent_path()));
  return std::nullopt;
}

std::optional<std::string> UnfinishedFiles::add(const std::vector<std::string>& files) {
  const std::lock_guard guard(lock_);
  if (const auto failure = open()) return failure;
  std::string lines;
  for (const std::string& file : files) {
    // A file already in the set gets no second line, so adding the same files again leaves the
    // list as it was.
    if (unsettled_.insert(file).second) lines += lineOf(file);
  }
  errno = 0;
  file_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
  file_.flush();
  if (!file_) return shown_ + ": cannot be written: " + lastError();
  // The files it names may reach the disk before the run's last flush; a
  // power cut must find them listed.
  const platform::IoStatus flushed = platform::flushFileToDisk(utf8FromPath(path_));
  if (!flushed.ok()) return shown_ + ": cannot be written: " + platform::failureReason(flushed);
  return std::nullopt;
}

void UnfinishedFiles::settledBy(const std::vector<std::string>& files) {
  const std::lock_guard guard(lock_);
  for (const std::string& file : files) unsettled_.erase(file);
}

std::optional<std::string> UnfinishedFiles::settle() {
  const std::lock_guard guard(lock_);
  // The append stream is closed before the list is replaced; the next add reopens it at the path
  // in append mode.
  if (file_.is_open()) file_.close();
  std::string lines;
  for (const std::string& file : unsettled_) lines += lineOf(file);
  std::error_code error;
  // With nothing unsettled the list goes away, and when no list exists there is nothing to report.
  if (lines.empty()) {
    if (!fs::exists(path_, error)) return std::nullopt;
    fs::remove(path_, error);
    if (error) return shown_ + ": cannot be removed: " + error.message();
    return std::nullopt;
  }
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size());
  // The list is written as a whole new file, so a cut during settle leaves either the old list or
  // the new one.
  if (const auto failure = replaceWholeFile(path_, bytes)) return shown_ + ": cannot be written: " + *failure;
  return std::nullopt;
}

}  // namespace uakm
