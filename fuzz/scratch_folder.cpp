/*
 * Makes a fresh folder with mkdtemp, nests guardLevels folders named "guard" under it with "work"
 * at the bottom, and changes into it. The destructor changes back to the folder it started in and
 * removes the whole tree.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <string>

#include "fuzz_target.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kChainLink = "guard";

fs::path makeTemporaryFolder() {
  // mkdtemp replaces the six X's in place, so pattern then holds the new folder's path.
  std::string pattern = (fs::temp_directory_path() / "uakm-fuzz-XXXXXX").string();
  require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
  return pattern;
}

}  // namespace

ScratchFolder::ScratchFolder(int guardLevels)
    : previousFolder_(fs::current_path()), top_(makeTemporaryFolder()), working_(top_) {
  for (int level = 0; level < guardLevels; ++level) working_ /= kChainLink;
  working_ /= "work";
  fs::create_directories(working_);
  fs::current_path(working_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The previous folder is entered before removal, and errors are ignored, so a destructor never
  // throws.
  fs::current_path(previousFolder_, ignored);
  fs::remove_all(top_, ignored);
}

void ScratchFolder::empty() const {
  for (const fs::directory_entry& entry : fs::directory_iterator(working_)) {
    fs::remove_all(entry.path());
  }
}

void ScratchFolder::requireNothingOutside() const {
  // Climbs from the working folder's parent up to top_. Each level must hold one entry, its child
  // in the chain. With zero guard levels, only top_ is checked, and it holds just "work".
  for (fs::path guard = working_.parent_path();; guard = guard.parent_path()) {
    int entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(guard)) ++entries;
    require(entries == 1, "nothing is written outside the working folder");
    if (guard == top_) return;
  }
}

}  // namespace fuzz
