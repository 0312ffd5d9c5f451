/*
 * Helpers shared by the format packers: the bytes to write for a compressed member, and a
 * PackOutcome that carries only a refusal reason.
 */
#include "uakm/core/image_packers.h"

#include "uakm/core/thread_tables.h"

namespace uakm {

Bytes memberStream(const Member& member, bool keepRecorded) {
  if (!keepRecorded) return encodeContent(member.content);
  if (member.layout.stream) return *member.layout.stream;
  Bytes stream = encodeContent(member.content);
  stream.insert(stream.end(), member.layout.afterStream.begin(), member.layout.afterStream.end());
  return stream;
}

PackOutcome refused(std::string why) {
  PackOutcome outcome;
  outcome.refusal = std::move(why);
  return outcome;
}

}  // namespace uakm
