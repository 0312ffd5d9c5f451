/*
 * Writes a new manifest beside the old one and moves it into place at the end. The constructor
 * reads and parses the old manifest. begin then opens the draft and writes its head and every old
 * entry, and add writes each new entry as it comes. Each text's offset and length, and its path's
 * place in the list, are kept. A path that comes again takes over the earlier place, and finish
 * then rewrites the draft in that order from the texts already written. Only the first failure is
 * kept, and once there is one nothing more is written. A draft left unfinished is removed.
 */
#include "uakm/files/manifest_update.h"

#include <cerrno>
#include <sstream>
#include <system_error>

#include "platform/disk_flush.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readText(const fs::path& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  // A file that cannot be opened or read leaves `file` failed.
  if (!file) return "cannot be read";
  text = bytes.str();
  return std::nullopt;
}

// Callers set errno to 0 before the step that may fail, so a zero errno here means the stream
// failed without saying why.
std::string lastError() { return errno ? std::generic_category().message(errno) : "the write failed"; }

void removeFile(const fs::path& path) {
  std::error_code error;
  // The error_code form neither throws nor reports, so a file that cannot be removed is left as it
  // is.
  fs::remove(path, error);
}

}  // namespace

ManifestUpdate::ManifestUpdate(const fs::path& folder)
    : path_(folder / pathFromUtf8(kManifestName)),
      draftPath_(uniqueFileBeside(path_)),
      shown_(utf8FromPath(path_.lexically_normal())) {
  std::error_code error;
  if (fs::exists(path_, error)) {
    std::string text;
    // Unreadable or unparsable, the old manifest stays untouched: begin is not called, no draft is
    // opened, and each add only marks that something was added.
    if (const auto failure = readText(path_, text)) {
      failure_ = shown_ + ": " + *failure;
      return;
    }
    try {
      old_ = Manifest::parse(text);
    } catch (const ManifestError& invalid) {
      failure_ = shown_ + ": not added to, as it is not a manifest: " + invalid.what();
      return;
    }
  }
  // Also reached when no manifest exists yet; the draft then starts with no old entries.
  begin();
}

ManifestUpdate::~ManifestUpdate() {
  // The draft is still open only when finish never ran, so the unfinished draft is thrown away.
  if (draft_.is_open()) {
    draft_.close();
    removeFile(draftPath_);
  }
}

// The old entries go into the draft at once, so their parsed tree is gone
// before the run holds anything else.
void ManifestUpdate::begin() {
  errno = 0;
  // trunc makes a draft opened again by writeInFinalOrder start empty.
  draft_.open(draftPath_, std::ios::binary | std::ios::trunc);
  if (!draft_) {
    fail("cannot be written: " + lastError());
    return;
  }
  // Set only after the open succeeded, so finish removes a file at draftPath_ only when this
  // update made it.
  drafted_ = true;
  writeText(manifest_text::head());
  if (old_) {
    // Old entries go through write as well, so they take their places in order_ and placeOfPath_,
    // and a new entry of the same path replaces them.
    for (const ManifestEntry& entry : old_->entries()) write(entry);
    old_.reset();
  }
}

void ManifestUpdate::add(const ManifestEntry& entry) {
  // Set even after a failure, so that finish reports the failure; a run that added nothing reports
  // nothing.
  added_ = true;
  if (!failure_) write(entry);
}

void ManifestUpdate::write(const ManifestEntry& entry) {
  writeText(manifest_text::separator(texts_.empty()));
  const std::string text = manifest_text::entry(entry);
  // The offset is taken before the text is written, so it is where the text begins in the draft.
  texts_.push_back({written_, text.size()});
  writeText(text);
  const std::size_t index = texts_.size() - 1;
  // With old A, B, C and then B', D, A' added, the texts are numbered 0 to 5 and order_ ends up as
  // [5, 3, 2, 4]. The draft holds the texts in the order 0 to 5, so it no longer matches the final
  // order.
  if (const auto same = placeOfPath_.find(entry.path()); same != placeOfPath_.end()) {
    order_[same->second] = index;
    reordered_ = true;
  } else {
    placeOfPath_.emplace(entry.path(), order_.size());
    order_.push_back(index);
  }
}

void ManifestUpdate::writeText(std::string_view text) {
  // After a failure nothing is written and written_ stops growing, so the offsets already recorded
  // stay true.
  if (failure_) return;
  draft_.write(text.data(), static_cast<std::streamsize>(text.size()));
  written_ += text.size();
  if (!draft_) fail("cannot be written: " + lastError());
}

std::optional<std::string> ManifestUpdate::finishAfter(const OutputFolder& written) {
  // The files are flushed first, so that the manifest is never in place before the files it names
  // are safely on the disk.
  if (auto failure = written.flushWritten()) return failure;
  return finish();
}

std::optional<std::string> ManifestUpdate::finish() {
  if (added_ && !failure_) {
    if (reordered_) {
      if (const auto failure = writeInFinalOrder()) fail(*failure);
    } else {
      // With no replaced path the draft is already in final order, and only its tail is missing.
      writeText(manifest_text::tail(texts_.size()));
    }
  }
  if (added_ && !failure_) {
    // The close is checked, because a buffered write can fail only when it is flushed.
    if (const auto failure = closeDraft()) fail(*failure);
  }
  if (added_ && !failure_) {
    // On success the draft's path is gone, so the clean-up below does not touch the new manifest.
    const platform::IoStatus moved = platform::moveFileDurably(utf8FromPath(draftPath_), utf8FromPath(path_));
    if (!moved.ok()) fail("cannot be written: " + platform::failureReason(moved));
  }
  if (draft_.is_open()) draft_.close();
  if (drafted_ && (!added_ || failure_)) removeFile(draftPath_);
  // A constructor failure with nothing added is not reported: nothing was asked of the folder.
  return added_ ? failure_ : std::nullopt;
}

// The draft becomes the store of every text written, and the draft is
// written again from it with each entry in its place.
std::optional<std::string> ManifestUpdate::writeInFinalOrder() {
  // Closed so that every text is on disk before the draft is moved to its store name and read
  // back.
  if (const auto failure = closeDraft()) return failure;
  const fs::path storePath = uniqueFileBeside(path_);
  const platform::IoStatus moved = platform::moveFileReplacing(utf8FromPath(draftPath_), utf8FromPath(storePath));
  if (!moved.ok()) return "cannot be written: " + platform::failureReason(moved);
  std::ifstream store(storePath, std::ios::binary);
  written_ = 0;
  // Reopens draftPath_ empty and writes the head again; old_ is already gone, so no old entries
  // are written twice.
  begin();
  std::string text;
  // texts_ is left as it was: the texts are read by the offsets they have in the store, not in the
  // new draft.
  for (std::size_t i = 0; i < order_.size() && !failure_; ++i) {
    const Text& place = texts_[order_[i]];
    text.resize(place.length);
    store.seekg(static_cast<std::streamoff>(place.offset));
    store.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed read stops the loop through failure_, so no short text reaches the manifest.
    if (!store) fail("cannot be written: " + utf8FromPath(storePath) + " cannot be read back");
    writeText(manifest_text::separator(i == 0));
    writeText(text);
  }
  writeText(manifest_text::tail(order_.size()));
  store.close();
  removeFile(storePath);
  // A failure met in the loop is kept in failure_, which finish checks next.
  return std::nullopt;
}

std::optional<std::string> ManifestUpdate::closeDraft() {
  errno = 0;
  draft_.close();
  // close sets failbit when the flush of buffered text fails.
  if (!draft_) return "cannot be written: " + lastError();
  return std::nullopt;
}

void ManifestUpdate::fail(const std::string& why) {
  // The first failure is the cause, so any later one is dropped.
  if (!failure_) failure_ = shown_ + ": " + why;
}

}  // namespace uakm
