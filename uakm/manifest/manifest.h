// DIR/uakm-manifest.json: what `unpack` wrote and `pack` rebuilds from. One
// entry per input file, keyed by the path it is rebuilt at, relative to DIR.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "uakm/core/file_image.h"
#include "uakm/manifest/manifest_error.h"
#include "uakm/manifest/picture_record.h"

namespace uakm {

inline constexpr std::string_view kManifestName = "uakm-manifest.json";
// The document's "kind" and "version": what it is and which fields it has.
inline constexpr std::string_view kManifestKind = "uakm-manifest";
inline constexpr int kManifestVersion = 1;

struct ManifestEntry {
  nlohmann::json json;  // the entry as stored; its "path" is the key
  std::string path() const;
};

class Manifest {
 public:
  // Throws ManifestError.
  static Manifest parse(std::string_view text);

  // Hands each entry to `visit` as soon as it is read, with its place
  // ("inputs[2]"), holding no other entry meanwhile: for a reader that keeps
  // less of each than its JSON tree. Checks what parse() checks, and throws
  // ManifestError (or what `visit` threw as one) only after the last entry:
  // nothing handed out may be acted on before the call returns.
  using EntryVisitor = std::function<void(ManifestEntry& entry, const std::string& where)>;
  static void forEachEntry(std::string_view text, const EntryVisitor& visit);
  std::string serialise() const;

  // Adds the entry, or replaces the one with the same path.
  void put(ManifestEntry entry);
  const std::vector<ManifestEntry>& entries() const { return entries_; }

 private:
  std::vector<ManifestEntry> entries_;
};

// The manifest's text in pieces, for a writer that must not hold every
// entry: head(), then each entry's text after separator(), then tail(count)
// give byte for byte what Manifest::serialise gives for the same entries.
namespace manifest_text {
std::string head();
std::string_view separator(bool firstEntry);
// The entry with its fields in order, indented as it stands among "inputs".
std::string entry(const ManifestEntry& entry);
std::string_view tail(std::size_t entryCount);
}  // namespace manifest_text

// The GIMP palette that unpack wrote beside a member that is a palette of
// the game (see pictures/palette_twin.h), and its SHA-256 as written, so
// that an edit of it is told and packed into the member's bytes.
struct PaletteTwinRecord {
  std::string file;    // relative to DIR, "/"-separated
  std::string sha256;  // of the text as unpack wrote it
};

// {"file", "sha256"}
nlohmann::json paletteTwinToJson(const PaletteTwinRecord& twin);

// A member as pack needs it, from an entry whose fields have been checked.
struct ManifestMember {
  std::string name;                   // bytes as stored (entry archives)
  std::string file;                   // relative to DIR, "/"-separated
  bool compressed = false;
  bool damaged = false;
  std::optional<std::string> sha256;  // none for a member the user added
  nlohmann::json layout;              // null when there is none
  std::optional<PictureRecord> picture;  // when unpack wrote a picture of it
  std::optional<PaletteTwinRecord> paletteTwin;  // "palette": when unpack wrote a palette twin of it
};

struct ManifestInput {
  std::string path;                   // where it is rebuilt, relative to the output folder
  Format format = Format::stream;
  nlohmann::json layout;              // null when there is none
  std::vector<ManifestMember> members;
};

// Checks the fields of one entry of "inputs" and reads them. `where` names
// the entry in messages ("inputs[2]"). Throws ManifestError.
ManifestInput readManifestInput(const nlohmann::json& entry, const std::string& where);

}  // namespace uakm
