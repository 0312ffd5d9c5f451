// uakm pack: the inputs recorded in a manifest, rebuilt from their member
// files, many at once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "uakm/utilities/progress_count.h"

namespace uakm {

struct PackOptions {
  std::string unpackedFolder;      // DIR, holding the manifest
  std::vector<std::string> inputs; // recorded paths to rebuild; empty: all
  std::string outputFolder = ".";  // -C
  unsigned jobs = 0;
  bool force = false;
  bool nearest = false;  // --nearest: colours of edited pictures that are in no palette entry
  bool changedOnly = false;  // --changed: write only the inputs rebuilt from edits
  ProgressCount* progress = nullptr;  // told the inputs done, for a caller that shows them
};

// What became of one input.
struct PackedInput {
  std::string path;                 // as recorded
  bool packed = false;
  std::vector<std::string> edited;  // the member files and pictures it was rebuilt from; empty: as it was
  std::string refusal;              // when not packed, as standard error says it
  bool nearestWouldTake = false;    // refused for colours in no palette entry, which --nearest takes
};

// A run as its lines told it, for a caller that shows it otherwise.
struct PackReport {
  int status = 0;                      // as runPack's
  std::vector<PackedInput> inputs;     // in the manifest's order
  std::vector<std::string> refusals;   // of the run as a whole, and of files no record names
  std::string summary;                 // "packed 3 of 4 inputs: ..."; empty when the run was refused
  std::string outputFolder;            // where it was written (UTF-8)
};

// The exit status: 0 when every input chosen was packed.
int runPack(const PackOptions& options);

// As runPack, its lines said all the same.
PackReport packReported(const PackOptions& options);

// Where a folder unpacked beside its game is packed beside it
// (GAME.unpacked -> GAME.packed); empty for a folder without a name.
std::filesystem::path packedBeside(const std::filesystem::path& unpackedFolder);

// Packs all of `unpackedFolder` into packedBeside(unpackedFolder), a folder
// that must not exist yet: written under another name beside it, which
// takes the name only when every input packed, so that a refused run leaves
// nothing in the way of the next. Only `nearest` and `progress` of
// `options` are used.
PackReport packBesideFolder(const std::filesystem::path& unpackedFolder, const PackOptions& options);

// {"folder", "message", "inputs": [{"path", "edited": [files it was
// rebuilt from], "refusal"?, "nearest"?: true when --nearest would take
// the colours it was refused for}], "refusals": [every one, the run's
// first]}, and "error" when anything was refused; names that are not
// UTF-8 as the manifest writes them.
nlohmann::json packReportJson(const PackReport& report);

}  // namespace uakm
