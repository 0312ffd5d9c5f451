// Adding what one unpack run wrote to DIR/uakm-manifest.json, an entry at a
// time as each input is written, so that a run over a large folder does not
// hold every entry to the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "uakm/files/output_folder.h"
#include "uakm/manifest/manifest.h"

namespace uakm {

// The new manifest is written beside the old one, which it replaces only
// when finished, so a failure never leaves half a manifest. It holds the
// old manifest's entries, each replaced by a new entry of the same path,
// then the new entries of other paths in the order they were added: what
// Manifest::put gives, byte for byte. Each entry's text goes to the new file
// as it comes; what stays in memory is where each text lies and its path.
// Only when a new entry replaces one already written is the file written
// again in the final order, from those texts.
class ManifestUpdate {
 public:
  // Reads the manifest in `folder` if there is one and begins the new one.
  explicit ManifestUpdate(const std::filesystem::path& folder);
  ~ManifestUpdate();
  ManifestUpdate(const ManifestUpdate&) = delete;
  ManifestUpdate& operator=(const ManifestUpdate&) = delete;

  void add(const ManifestEntry& entry);

  // Puts the new manifest in the old one's place, when anything was added.
  // Returns why it could not, or nothing.
  std::optional<std::string> finish();

  // As finish(), once every file `written` holds is safe on the disk: for a
  // manifest that names files written to be flushed later, as unpack's are.
  std::optional<std::string> finishAfter(const OutputFolder& written);

 private:
  struct Text {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };

  void begin();
  void write(const ManifestEntry& entry);
  void writeText(std::string_view text);
  std::optional<std::string> writeInFinalOrder();
  std::optional<std::string> closeDraft();
  void fail(const std::string& why);

  const std::filesystem::path path_;
  const std::filesystem::path draftPath_;
  const std::string shown_;
  std::optional<Manifest> old_;  // until its entries are in the draft
  std::optional<std::string> failure_;
  std::ofstream draft_;
  std::uint64_t written_ = 0;
  std::vector<Text> texts_;  // in the draft, in the order written
  std::vector<std::size_t> order_;  // indexes into texts_, as the manifest lists them
  std::unordered_map<std::string, std::size_t> placeOfPath_;  // index into order_
  bool drafted_ = false;  // the draft is a file of this update's own
  bool added_ = false;
  bool reordered_ = false;
};

}  // namespace uakm
