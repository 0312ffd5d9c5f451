/*
 * Turns a StreamFault into one line for a user, giving the code and the table's next code where
 * the kind has them.
 */
#include "stream_fault.h"

namespace lzw {

std::string describe(const StreamFault& fault) {
  switch (fault.kind) {
    case FaultKind::firstCodeNotAByte:
      return "first code after CLEAR at 258 or above (" + std::to_string(fault.code) + ")";
    case FaultKind::codeAboveNextCode:
      return "bad code " + std::to_string(fault.code) + " above the table's next code " +
             std::to_string(fault.nextCode);
    // endMissing leaves the switch to reach the shared message below.
    case FaultKind::endMissing:
      break;
  }
  return "stream ends before END";
}

}  // namespace lzw
