// Members the viewer decoded lately, kept for the next ask: a card scrolled
// past and back, the bytes of the picture opened from it, its widths. Held
// to a number of bytes however large the folder, the least lately asked for
// going first. A member is known by its file, its index and the file's size
// and time of change as they were when it was decoded, so a file changed
// since is decoded again, never answered from before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "uakm/commands/folder_view.h"

namespace uakm::viewer {

struct CachedMember {
  Bytes bytes;
  std::optional<nlohmann::json> picture;  // as viewedMember gives it
};

class MemberCache {
 public:
  explicit MemberCache(std::size_t mostBytes) : mostBytes_(mostBytes) {}

  // The key for `member` of the file at `where` (as its bytes) with this size and time of change.
  static std::string keyOf(const std::string& where, std::size_t member, std::uintmax_t size, std::int64_t changed);

  std::shared_ptr<const CachedMember> find(const std::string& key);
  // Keeps `member` unless it alone is over the limit, letting the least
  // lately asked for go until all fit.
  void keep(const std::string& key, std::shared_ptr<const CachedMember> member);

  std::size_t keptBytes() const;

 private:
  struct Kept {
    std::string key;
    std::shared_ptr<const CachedMember> member;
  };
  void forget(std::list<Kept>::iterator kept);

  mutable std::mutex mutex_;
  const std::size_t mostBytes_;
  std::size_t keptBytes_ = 0;
  std::list<Kept> kept_;  // most lately asked for first
  std::unordered_map<std::string, std::list<Kept>::iterator> byKey_;
};

}  // namespace uakm::viewer
