// A throw-away working folder for fuzz targets that write files. It is made
// once per process under the temporary folder, entered with chdir, and
// removed with everything in it when the process exits normally.
//
// The working folder lies at the bottom of a chain of guard folders, each of
// which must hold nothing but the next one. A file that a name with ".."
// parts puts up to that many levels above the working folder lands in a
// guard, where requireNothingOutside() finds it.
#pragma once

#include <filesystem>

namespace fuzz {

class ScratchFolder {
 public:
  explicit ScratchFolder(int guardLevels);
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  // Removes everything in the working folder.
  void empty() const;

  // Aborts when a guard folder holds anything but the chain.
  void requireNothingOutside() const;

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path top_;
  std::filesystem::path working_;
};

}  // namespace fuzz
