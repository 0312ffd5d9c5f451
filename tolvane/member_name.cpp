/*
 * Adapts the signed member number to the unsigned count that the shared AP naming takes.
 */
#include "member_name.h"

#include "formats/ap_member_name.h"

namespace tolvane {

std::string MemberFileName(const std::string& ArchivePath, std::int32_t MemberNumber) {
  return formats::apMemberName(ArchivePath, static_cast<std::size_t>(MemberNumber));
}

}  // namespace tolvane
