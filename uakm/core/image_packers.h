// One packer per format behind packImage(), and what they share.
#pragma once

#include "uakm/core/pack_image.h"

namespace uakm {

PackOutcome packEntryArchive(const FileImage& image);
PackOutcome packApArchive(const FileImage& image);
PackOutcome packSingleStream(const FileImage& image);
PackOutcome packPaletteFile(const FileImage& image);

// A compressed member's bytes in the file: as recorded while `keepRecorded`
// (the member and its place are unchanged), encoded afresh otherwise.
Bytes memberStream(const Member& member, bool keepRecorded);

PackOutcome refused(std::string why);

}  // namespace uakm
