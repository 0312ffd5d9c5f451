// The commands behind the command line; each returns the exit status
// (0 all well, 1 some input had a problem). Usage errors never get here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uakm/core/format.h"

namespace uakm {

struct ReadOptions {
  std::vector<std::string> paths;  // files and folders, as given
  std::optional<Format> format;    // --format: forces it for the files named
  bool json = false;
};

struct UnpackOptions {
  std::vector<std::string> paths;
  std::optional<Format> format;
  std::string outputFolder = ".";  // -C
  unsigned jobs = 0;               // -j; 0: one per core
  bool force = false;
};

struct PackOptions {
  std::string unpackedFolder;      // DIR, holding the manifest
  std::vector<std::string> inputs; // recorded paths to rebuild; empty: all
  std::string outputFolder = ".";  // -C
  unsigned jobs = 0;
  bool force = false;
};

int runList(const ReadOptions& options);
int runVerify(const ReadOptions& options);
int runUnpack(const UnpackOptions& options);
int runPack(const PackOptions& options);

}  // namespace uakm
