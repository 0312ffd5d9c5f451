// The folder that unpack writes into: where a path relative to it lies, how
// messages show it, and what stands in the way of writing there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "uakm/files/input_walk.h"
#include "uakm/files/output_lock.h"

namespace uakm {

class OutputFolder {
 public:
  // `replace` (--force): a file there already is written over.
  OutputFolder(const std::string& folder, bool replace);

  const std::filesystem::path& path() const { return folder_; }

  // Makes the folder and takes its lock (see output_lock.h) for as long as
  // this object lives; returns why it could not, or nothing.
  std::optional<std::string> makeAndLock();

  // The inputs of this run, which no output may overwrite.
  void protectInputs(const std::vector<InputFile>& inputs);

  // `relativePath` ("/" between components) under the folder, and as
  // messages show it.
  std::filesystem::path target(const std::string& relativePath) const;
  std::string shown(const std::string& relativePath) const;

  // What stops `files` from being written at all: an input of this run in
  // the way of one of them, a file where a folder must go or the other way
  // round, or, without `replace`, a file there already. Nothing when the way
  // is clear.
  std::optional<std::string> findObstacle(const std::vector<std::string>& files) const;

  // Writes `bytes` to `relativePath` whole (see whole_file_output.h), making
  // the folders on its way; returns why it could not, or nothing.
  // Its bytes may reach the disk only at flushWritten().
  std::optional<std::string> write(const std::string& relativePath, std::span<const std::uint8_t> bytes) const;

  // Makes every file written so far safe from a power cut, all at once: to
  // be called before a manifest that names them takes its place. Returns why
  // it could not, or nothing.
  std::optional<std::string> flushWritten() const;

 private:
  std::optional<std::string> obstacleAt(const std::string& file) const;

  const std::string given_;  // as the command line gave it
  const std::filesystem::path folder_;
  const bool replace_;
  std::set<std::filesystem::path> inputLocations_;
  OutputLock lock_;
};

}  // namespace uakm
