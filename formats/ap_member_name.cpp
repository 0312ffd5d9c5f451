/*
 * Builds a member's output file name, padding one-digit numbers with a zero.
 */
#include "formats/ap_member_name.h"

namespace formats {

std::string apMemberName(std::string_view archive, std::size_t number) {
  const std::string digits = std::to_string(number);
  return std::string(archive) + "_" + (digits.size() < 2 ? "0" : "") + digits + ".UAKM";
}

}  // namespace formats
