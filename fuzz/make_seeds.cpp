// Writes a fuzz target's seed corpus into a folder, one file per seed, for
// libFuzzer to start from.
//
//   make_seeds <target> <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "seed_corpus.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds <target> <folder>\n");
    return 2;
  }
  const auto seeds = fuzz::seedCorpus(argv[1]);
  if (seeds.empty()) {
    std::fprintf(stderr, "make_seeds: no seeds for target %s\n", argv[1]);
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()),
              static_cast<std::streamsize>(seeds[i].size()));
    if (!out) {
      std::fprintf(stderr, "make_seeds: cannot write into %s\n", folder.c_str());
      return 1;
    }
  }
  return 0;
}
