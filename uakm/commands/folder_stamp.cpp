/*
 * Computes a folder's change stamp. It walks the folder's inputs, gives each one "SIZE:TIME", and
 * feeds each file's relative path and that text, in walk order, into a 64-bit FNV-1a hash. The
 * hash comes back as 16 hex digits. With eachFile set, the per-file paths and stamps come back
 * too.
 */
#include "uakm/commands/folder_stamp.h"

#include <cstdint>
#include <system_error>

#include "uakm/files/input_walk.h"
#include "uakm/manifest/name_fields.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// FNV-1a: enough to tell one state of a folder from the next.
class StampHash {
 public:
  // Each text is followed by a zero byte, so adding "ab" then "c" hashes differently from "a" then
  // "bc".
  void add(std::string_view text) {
    for (const char c : text) {
      hash_ ^= static_cast<std::uint8_t>(c);
      hash_ *= 0x100000001b3ULL;
    }
    add('\0');
  }

  // Gives 16 lowercase digits, most significant first; for example, a hash of 0x1f gives
  // "000000000000001f".
  std::string hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 0; i < 16; ++i) text[15 - i] = kDigits[(hash_ >> (4 * i)) & 0xf];
    return text;
  }

 private:
  void add(char c) {
    hash_ ^= static_cast<std::uint8_t>(c);
    hash_ *= 0x100000001b3ULL;
  }

  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// "SIZE:TIME", or "gone" for a file that went while the folder was walked.
std::string fileStamp(const fs::path& location) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(location, error);
  if (error) return "gone";
  const fs::file_time_type written = fs::last_write_time(location, error);
  if (error) return "gone";
  // The time is a raw tick count of file_time_type's clock, so a stamp can only be compared with
  // stamps taken the same way.
  return std::to_string(size) + ":" + std::to_string(written.time_since_epoch().count());
}

}  // namespace

nlohmann::json folderStamp(const fs::path& folder, bool eachFile) {
  StampHash hash;
  nlohmann::json files = nlohmann::json::array();
  for (const InputFile& file : collectInputs({utf8FromPath(folder)}).files) {
    const std::string path = genericUtf8FromPath(file.location.lexically_relative(folder));
    const std::string stamp = fileStamp(file.location);
    hash.add(path);
    hash.add(stamp);
    if (eachFile) files.push_back({{"path", path}, {"stamp", stamp}});
  }
  nlohmann::json answer = {{"stamp", hash.hex()}};
  // withNamesAsText is applied to the file list only; the stamp is plain hex already.
  if (eachFile) answer["files"] = withNamesAsText(files);
  return answer;
}

}  // namespace uakm
