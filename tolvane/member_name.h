// The name of the file that a member of an AP archive is copied into.
#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

// The archive path exactly as given, "_", the member number with at least two
// digits, and ".UAKM": DATA.AP and 7 give DATA.AP_07.UAKM.
std::string MemberFileName(const std::string& ArchivePath, std::int32_t MemberNumber);

}  // namespace tolvane
