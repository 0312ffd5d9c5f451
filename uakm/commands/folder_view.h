// What `uakm view` shows of a folder, as JSON for its page: the files of a
// game folder with what `list` knows of each, or the inputs of a folder
// that unpack wrote with what pack would change; and the bytes of a file or
// of one member of an archive. Reads only what is asked for, and writes
// nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "uakm/core/file_image.h"

namespace uakm {

// Whether a file the walk of a folder met (by where it is) may be shown: the
// viewer's rule for links. A file it refuses is left out of the outline, and
// a manifest's file it refuses counts as missing.
using FileFilter = std::function<bool(const std::filesystem::path& location)>;

// Whether `folder` holds the manifest unpack writes.
bool isUnpackedFolder(const std::filesystem::path& folder);

// {"kind": "unpacked", "name", "files": [{"path", "size"}], "inputs":
// [{"path", "format", "members": [{"name", "file", "damaged", "state",
// "picture": {"file", "width", "height", "padding", "sizeSource",
// "palette", "paletteSource", "ownPalette", "state"}, "palette": {"file",
// "state"}}]}]} ("paletteSource" as the manifest records where the palette
// came from, when it does; "ownPalette" only where the manifest records one;
// the member's "palette" its palette twin, when it is a palette of the game,
// whose input has "format": "palette" when it is a palette file); a state
// is "unchanged", "edited", "added" (a
// member the user added), "missing", "unfinished" (on the list an
// interrupted unpack left) or "waiting" (a picture whose cut-short change
// waits beside it), as file_state.h decides for pack. Throws ManifestError for a manifest
// that cannot be read.
nlohmann::json unpackedFolderOutline(const std::filesystem::path& folder, const FileFilter& shown);

struct FolderOutline {
  std::optional<nlohmann::json> outline;  // none when refused
  std::string error;                      // why: a manifest that cannot be read
};

// The unpacked outline of `folder`, or why not.
FolderOutline unpackedOutline(const std::filesystem::path& folder, const FileFilter& shown);

// The first files of a game folder's outline, told at a glance so that a
// page can draw before the rest are read: {"kind": "game", "name", "files":
// [{"path", "size", "format"}]} for `locations` (a page of those filesUnder
// gave), with "format": null (and "error" when
// it cannot be read) for a file not recognised, told from its first bytes
// and its size alone; nothing is decoded. Its members are a file's own
// question (fileMembersJson). In both outlines a name that is not UTF-8 is
// text with each odd byte escaped, and its bytes as hex in a field beside
// it ("path" and "pathBytes"), as the manifest writes them.
nlohmann::json gameFolderGlance(const std::filesystem::path& folder,
                                std::span<const std::filesystem::path> locations);

// One file of a game folder, read whole: {"path", "size", "format",
// "problems", "members": [{"index", "name", "size", "compressed",
// "damaged", "picture"}]}, with "format": null and "error" for a file not
// read. "picture" is the size a DBE member is shown at, as `list
// --pictures` gives it; for a member with a palette of its own
// (own_palette.h) also "ownPalette" ("end" or "start"), that "palette" and
// "paletteSource" "own". `path` is its path in the folder, "/" between
// components.
nlohmann::json fileMembersJson(const std::filesystem::path& file, const std::string& path);

// {"candidates": [{"width", "score"}]}: the widths the guess weighs for a
// picture of these bytes (less a palette of their own), best first, at most
// `count`.
nlohmann::json widthCandidatesJson(std::span<const std::uint8_t> bytes, std::size_t count);

// Where each file under `folder` is, as the outline's walk finds them.
std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& folder);

struct ViewedBytes {
  std::optional<Bytes> bytes;  // none when refused
  std::string error;
};

// The file's bytes, or with a member index (0 up) that member's content as
// unpack would write it.
ViewedBytes viewedBytes(const std::filesystem::path& file, std::optional<std::size_t> member);

struct ViewedMember {
  std::optional<Bytes> bytes;  // none when refused
  // For a member of a DBE file: the size it is shown at, as
  // pictureSizeJson gives it, and "damaged".
  std::optional<nlohmann::json> picture;
  std::string error;
};

// A member's content, as viewedBytes gives it, and what its picture is.
ViewedMember viewedMember(const std::filesystem::path& file, std::size_t member);

}  // namespace uakm
