// The four kinds of game file uakm reads, and how it tells them apart by
// their content alone: file names and extensions are never trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace uakm {

enum class Format { entryArchive, ap, dbe, stream };

// "entry", "ap", "dbe", "stream": the names --format takes and the manifest holds.
std::string_view formatName(Format format);
std::optional<Format> formatFromName(std::string_view name);

// Tests entry archive, DBE file, code stream and AP archive in that order;
// nothing when the bytes are none of them.
std::optional<Format> recognise(std::span<const std::uint8_t> file);

}  // namespace uakm
