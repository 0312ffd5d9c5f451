// Whole-file services of Murkle and Tolvane: exact counts, absolute positions,
// and every refusal reported as an IoStatus rather than thrown.
//
// Positions, sizes and counts are signed 32-bit, as the file formats have
// them. Every file is shared with other openers for reading and writing where
// the platform locks files at all. A name of more than 259 characters is
// refused with kInvalidFileName before the operating system is asked.
#pragma once

#include <cstdint>
#include <string>

#include "io_status.h"

namespace platform {

class File {
 public:
  // A file that is not open.
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Closes without a report if still open. Runs that end with the failure
  // report exit without running destructors, so their files stay as written.
  ~File();

  // Opens an existing file for reading only; never creates one. A folder is
  // refused with kAccessDenied.
  static IoResult<File> openExisting(const std::string& path);

  // Creates the file for reading and writing, emptying it when it exists.
  static IoResult<File> create(const std::string& path);

  // Creates a program file that is about to be started: as create(), but not
  // shared with other openers, and executable where the platform marks that
  // in the file (mode 0755 on POSIX, even when the file existed).
  static IoResult<File> createProgram(const std::string& path);

  // Moves exactly `count` bytes. Fewer bytes than asked are kReadPastEnd for
  // a read and kDiskFull for a write; a count of 0 moves nothing and succeeds;
  // a negative count is refused with the platform's code before any byte moves.
  IoStatus read(void* buffer, std::int32_t count);
  IoStatus write(const void* bytes, std::int32_t count);

  // Sets the position counted from the start; a negative one is refused with
  // the platform's code.
  IoStatus seek(std::int32_t position);

  IoResult<std::int32_t> position() const;
  IoResult<std::int32_t> size() const;

  IoStatus close();

  bool isOpen() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  File(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  std::intptr_t handle_ = kNoHandle;  // the platform's own handle
  std::string path_;                  // as given, for the reports
};

}  // namespace platform
