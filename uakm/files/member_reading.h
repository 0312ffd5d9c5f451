// A member's content as pack takes it from the folder unpack wrote: its
// file, or, when only the picture unpack wrote of it was edited, that
// picture's pixels turned back into the file's bytes, or when only its
// palette twin was edited, the twin's colours in the file's 6-bit values.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "uakm/core/file_image.h"
#include "uakm/manifest/manifest.h"

namespace uakm {

struct MemberReading {
  std::optional<Bytes> content;  // none when refused
  bool unchanged = false;        // the content is the one unpacked
  std::string refusal;           // why not, naming the file: "file \"a.raw\" is missing"
  std::string note;              // worth telling beside the packed input, when not empty
  bool unfinished = false;       // refused as a file an interrupted unpack may have written
  std::string takenFrom = {};    // the edited picture or palette twin the content came from, if one
  bool nearestWouldTake = false; // refused for colours in no palette entry, which `nearest` takes
};

// Each file is read and hashed once, and judged by file_state.h. A picture
// that is gone counts as not edited. `nearest` gives a picture's colours
// that are in no palette entry the nearest entry instead of refusing them.
// A file on the list an interrupted unpack left (`unfinished`, see
// unfinished_files.h) is refused unless its digest is the recorded one, as
// is a picture edited while a cut-short change of its layout waits.
MemberReading readMember(const std::filesystem::path& unpackedFolder, const ManifestMember& member, bool nearest,
                         const std::set<std::string>& unfinished = {});

}  // namespace uakm
