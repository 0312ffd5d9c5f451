// Whether a file of a folder that unpack wrote is still as it was written:
// the one rule that pack, `uakm picture`, the viewer (its outline and Keep)
// and `unpack --force` ask, so that none of them takes for an edit what
// another takes for the file as written.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "uakm/core/file_image.h"
#include "uakm/manifest/manifest.h"

namespace uakm {

// A change of a picture's layout writes the new PNG beside the old one
// under this suffix, then the manifest that records it, then moves it into
// place. Cut short after the manifest, the new PNG waits there.
inline constexpr std::string_view kPendingPictureSuffix = ".uakm-new";

enum class FileState {
  written,     // as unpack or `uakm picture` wrote it: its digest is the recorded one
  edited,      // not the recorded digest: the user's work
  added,       // a member the user added to the manifest, with no recorded digest
  missing,     // not there
  unfinished,  // not the recorded digest, and listed by an unpack that did not finish
  waiting,     // a picture whose change was cut short: the recorded PNG waits beside the one it replaced
};

struct CheckedFile {
  FileState state = FileState::missing;
  std::optional<Bytes> bytes;   // what a reader takes: the file, or for `waiting` the PNG that waits
  std::string sha256;           // of `bytes`
  std::string refusal;          // the file cannot be read at all, naming it; then `bytes` is none
  // Edited while a cut-short change of its layout waits beside it: the edit
  // was made on the earlier layout, which the record no longer describes.
  bool editedOverWaiting = false;
};

// The member's own file; `unfinished` is the list an interrupted unpack left
// (see unfinished_files.h).
CheckedFile checkMemberFile(const std::filesystem::path& folder, const ManifestMember& member,
                            const std::set<std::string>& unfinished);

// The member's picture. The PNG that waits beside it is taken only when the
// PNG in place is the one the change replaced (or is gone): an edit made in
// the meantime is never passed over.
CheckedFile checkPicture(const std::filesystem::path& folder, const PictureRecord& record,
                         const std::set<std::string>& unfinished);

// The member's palette twin (see pictures/palette_twin.h). One that is gone
// is `missing`, which pack takes for no edit.
CheckedFile checkPaletteTwin(const std::filesystem::path& folder, const PaletteTwinRecord& twin,
                             const std::set<std::string>& unfinished);

// Where a picture's new PNG waits, relative to the folder as records name files.
std::string pendingPictureFile(const std::string& pictureFile);

// "unchanged", "edited", "added", "missing", "unfinished", "waiting", as the viewer's outline says it.
std::string_view fileStateName(FileState state);

// The files of an input's record that hold the user's work: edited members,
// pictures and palette twins, members the user added. What `unpack --force`
// would throw away.
std::vector<std::string> editedFilesOf(const std::filesystem::path& folder, const ManifestInput& input,
                                       const std::set<std::string>& unfinished);

// The inputs the manifest in `folder` records; none when there is no
// manifest or it cannot be read (its next update says what is wrong).
std::vector<ManifestInput> recordedInputs(const std::filesystem::path& folder);

// The member, picture and palette twin files an input's record names, and
// the PNGs that may wait beside its pictures.
std::vector<std::string> recordedFilesOf(const ManifestInput& input);

// The files under `folder` that no record names (`recorded`, paths as
// records give them; the PNG that may wait beside a recorded picture counts
// as named), besides uakm's own: the manifest, the unfinished list and
// drafts. `passOver` (a folder being written, say) is left out.
std::vector<std::string> unrecordedFiles(const std::filesystem::path& folder, const std::set<std::string>& recorded,
                                         const std::filesystem::path& passOver);

// What to do about a file on the unfinished list: the unpack that was cut
// short, run again with --force, clears it. `inputPath` as the manifest
// records it.
std::string unfinishedAdvice(const std::filesystem::path& folder, const std::string& inputPath, bool pictures);

// "picture \"P.png\" was edited while ...; keep your edit with ..., or ..."
std::string editedOverWaitingAdvice(const std::filesystem::path& folder, const std::string& pictureFile);

}  // namespace uakm
