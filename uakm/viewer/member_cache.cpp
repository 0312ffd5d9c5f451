/*
 * A least-lately-used cache under one mutex: a list ordered by last ask holds the members, and a
 * map from key to list position finds them.
 */
#include "uakm/viewer/member_cache.h"

namespace uakm::viewer {

std::string MemberCache::keyOf(const std::string& where, std::size_t member, std::uintmax_t size,
                               std::int64_t changed) {
  std::string key = where;
  for (const std::string& part : {std::to_string(member), std::to_string(size), std::to_string(changed)}) {
    // The NUL separator keeps, say, member 1 with size 23 apart from member 12 with size 3.
    key += '\0';
    key += part;
  }
  return key;
}

std::shared_ptr<const CachedMember> MemberCache::find(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return nullptr;
  // splice moves the node without invalidating the iterator held in byKey_.
  kept_.splice(kept_.begin(), kept_, found->second);
  return found->second->member;
}

void MemberCache::keep(const std::string& key, std::shared_ptr<const CachedMember> member) {
  const std::lock_guard lock(mutex_);
  // The old entry goes first, even when the new one then proves too large to keep.
  if (const auto found = byKey_.find(key); found != byKey_.end()) forget(found->second);
  const std::size_t size = member->bytes.size();
  if (size > mostBytes_) return;
  while (keptBytes_ + size > mostBytes_) forget(std::prev(kept_.end()));
  kept_.push_front({key, std::move(member)});
  byKey_[key] = kept_.begin();
  keptBytes_ += size;
}

std::size_t MemberCache::keptBytes() const {
  const std::lock_guard lock(mutex_);
  return keptBytes_;
}

// Called with mutex_ held.
void MemberCache::forget(std::list<Kept>::iterator kept) {
  keptBytes_ -= kept->member->bytes.size();
  byKey_.erase(kept->key);
  kept_.erase(kept);
}

}  // namespace uakm::viewer
