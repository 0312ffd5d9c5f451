/*
 * The file is the source unless a recorded picture's digest changed; then the picture wins if the
 * file's digest still matches, and otherwise the result is a conflict.
 */
#include "uakm/manifest/member_source.h"

namespace uakm {

MemberSource memberSource(const ManifestMember& member, const std::string& fileSha256,
                          const std::optional<std::string>& pictureSha256) {
  if (!member.picture || !pictureSha256 || *pictureSha256 == member.picture->sha256) return MemberSource::file;
  return member.sha256 == fileSha256 ? MemberSource::picture : MemberSource::conflict;
}

}  // namespace uakm
