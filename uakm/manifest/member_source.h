// Where pack takes a member's content from when unpack also wrote a picture
// of it: the user may have edited the RAW file, the picture, or both, and
// their SHA-256 against the recorded ones tells which.
#pragma once

#include <optional>
#include <string>

#include "uakm/manifest/manifest.h"

namespace uakm {

enum class MemberSource {
  file,      // the member's file, as without a picture
  picture,   // only the picture changed: its pixels become the file's bytes
  conflict,  // both changed: neither edit can win
};

// `pictureSha256` is none when the picture is gone: deleting it is no edit.
// A member without a recorded digest (one the user added) counts as edited.
MemberSource memberSource(const ManifestMember& member, const std::string& fileSha256,
                          const std::optional<std::string>& pictureSha256);

}  // namespace uakm
