// A file that appears whole or not at all: its bytes go into a new file
// beside the target, under a name no other file has, which takes the
// target's place only when complete. A failure (a full disk, say), or an
// exception on the way, leaves the target as it was and nothing else; a run
// killed on the way can leave only the new file, whose name ends in
// ".uakm-partial-" and a number. The bytes reach the disk before the new
// file takes the target's name (see platform/disk_flush.h), so a power cut
// after that leaves the whole file, not an empty one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace uakm {

// Writes `bytes` to `target`, making the folders on its way. Without
// `replace`, an existing target is left alone and is an error. Returns why
// the target could not be written ("cannot write TARGET: REASON"), or nothing.
std::optional<std::string> writeWholeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                          bool replace);

// As writeWholeFile with `replace`, but makes no folders: the error of a
// missing folder is the caller's to answer. Returns the reason alone.
std::optional<std::string> replaceWholeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// As replaceWholeFile, for one of many files of a run: the flush of its bytes
// may be left to one platform::flushFileSystemOf() of its folder, which must
// come before anything that names the file is in place.
std::optional<std::string> replaceWholeFileFlushingLater(const std::filesystem::path& target,
                                                         std::span<const std::uint8_t> bytes);

// A path beside `target`, its name followed by ".uakm-partial-" and a number,
// that no file has now: for a draft that must not overwrite a user's file.
std::filesystem::path uniqueFileBeside(const std::filesystem::path& target);

// Writes `bytes` into `file`, created or emptied, in place; returns why it
// failed, or nothing. The writer behind the others, for a file that is
// itself a draft.
std::optional<std::string> writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace uakm
