// DIR/uakm-unfinished: the files that an unpack into DIR set out to write
// and whose new content no manifest records yet. Each is named there before
// it is written, so a run killed at any moment leaves every file it may have
// changed on the list; once the manifest that records the run is in place,
// the files it records are taken off, and an empty list is removed. Pack
// refuses a file on the list whose digest is not the recorded one, rather
// than take it for an edit. One line per file: its path relative to DIR in
// hex digits (a name need not be text), a tab, and the path as text.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>


namespace uakm {

inline constexpr std::string_view kUnfinishedName = "uakm-unfinished";

// The files on the list in `folder`; none when there is no list.
std::set<std::string> readUnfinishedFiles(const std::filesystem::path& folder);

// The list as one unpack run keeps it; its calls may come from any thread.
class UnfinishedFiles {
 public:
  explicit UnfinishedFiles(const std::filesystem::path& folder);

  // Puts `files` on the list on disk, before they are written; returns why
  // it could not (then they must not be written), or nothing.
  std::optional<std::string> add(const std::vector<std::string>& files);

  // The files of an input whose new manifest entry governs them all now:
  // those it records, and those it no longer names, which pack will not
  // read. settle() takes them off the list.
  void settledBy(const std::vector<std::string>& files);

  // Once the manifest holding those entries is in place. Returns
  // why the list could not be written, or nothing.
  std::optional<std::string> settle();

 private:
  std::optional<std::string> open();

  const std::filesystem::path path_;
  const std::string shown_;
  std::mutex lock_;
  // What the list will hold once the manifest is in place: the files listed
  // and not yet settled. Settled files leave it at once, so a run over a
  // whole game folder holds only the files of the inputs in hand.
  std::set<std::string> unsettled_;
  std::ofstream file_;
};

}  // namespace uakm
