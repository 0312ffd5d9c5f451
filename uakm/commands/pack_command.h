// uakm pack: the inputs recorded in a manifest, rebuilt from their member
// files, many at once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace uakm {

struct PackOptions {
  std::string unpackedFolder;      // DIR, holding the manifest
  std::vector<std::string> inputs; // recorded paths to rebuild; empty: all
  std::string outputFolder = ".";  // -C
  unsigned jobs = 0;
  bool force = false;
  bool nearest = false;  // --nearest: colours of edited pictures that are in no palette entry
  bool changedOnly = false;  // --changed: write only the inputs rebuilt from edits
};

// The exit status: 0 when every input chosen was packed.
int runPack(const PackOptions& options);

// Where a folder unpacked beside its game is packed beside it
// (GAME.unpacked -> GAME.packed); empty for a folder without a name.
std::filesystem::path packedBeside(const std::filesystem::path& unpackedFolder);

}  // namespace uakm
