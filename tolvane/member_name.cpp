#include "member_name.h"

namespace tolvane {

std::string MemberFileName(const std::string& ArchivePath, std::int32_t MemberNumber) {
  const std::string number = std::to_string(MemberNumber);
  const char* padding = number.size() < 2 ? "0" : "";
  return ArchivePath + "_" + padding + number + ".UAKM";
}

}  // namespace tolvane
