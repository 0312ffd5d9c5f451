// Runs a fuzz target without libFuzzer: first on its seed corpus, then on
// every file given, or every file in each folder given (saved findings; a
// folder that does not exist holds none yet).
// This is how the normal and sanitizer builds test the targets.
//
//   <target>_replay [file or folder]...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_target.h"
#include "seed_corpus.h"

namespace {

namespace fs = std::filesystem;

fuzz::Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> filesIn(const fs::path& path) {
  if (!fs::exists(path)) return {};
  if (!fs::is_directory(path)) return {path};
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void replay(const fuzz::Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (const fuzz::Bytes& seed : fuzz::seedCorpus(UAKM_FUZZ_TARGET)) {
    replay(seed);
    ++replayed;
  }
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& file : filesIn(argv[i])) {
      std::fprintf(stderr, "replaying %s\n", file.c_str());
      replay(readFile(file));
      ++replayed;
    }
  }
  std::fprintf(stderr, "%s: %d inputs replayed, every property held\n", UAKM_FUZZ_TARGET, replayed);
  return replayed > 0 ? 0 : 1;
}
