// The picture that unpack wrote beside a member's RAW file: which file, its
// SHA-256 as written, the size it shows the RAW bytes at and the palette it
// shows them with, so that pack can tell whether it was edited and map its
// colours back with the same palette.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "uakm/manifest/json_fields.h"
#include "uakm/pictures/own_palette.h"
#include "uakm/pictures/palette.h"
#include "uakm/pictures/picture_size.h"

namespace uakm {

// Where a picture's palette came from: a file given on the command line, a
// palette found among the inputs (WHERE as `uakm list --palettes` shows it),
// the RAW file's own 768 bytes (see own_palette.h), or none (grey). `chosen`: for this picture alone, by `uakm picture`, so a
// later unpack keeps it.
struct PaletteSource {
  enum class Kind { given, found, grey, own };
  Kind kind = Kind::grey;
  std::string where;  // the file or WHERE; empty for grey
  bool chosen = false;
  bool operator==(const PaletteSource&) const = default;
};

// "given", "found", "grey", "own".
std::string_view paletteSourceKindName(PaletteSource::Kind kind);
// "found:WHERE", "given FILE", "grey", "own", as messages say it.
std::string paletteSourceText(const PaletteSource& source);

struct PictureRecord {
  std::string file;    // relative to DIR, "/"-separated
  std::string sha256;  // of the PNG as unpack wrote it
  pictures::PictureSize size;
  pictures::Palette palette;
  // Where the RAW file's own palette lies, which `size` leaves out and the
  // PNG's palette is written back to; none for most pictures.
  pictures::PalettePlace ownPalette = pictures::PalettePlace::none;
  // None in a manifest written before sources were recorded.
  std::optional<PaletteSource> paletteSource = std::nullopt;
  // The record this one replaced, kept by `uakm picture`: while its new PNG
  // still waits beside the old one, the old PNG is known by this digest,
  // and the old layout can be given back to an edit of it.
  std::shared_ptr<const PictureRecord> replaces = nullptr;
};

// {"file", "sha256", "width", "height", "padding", "sizeSource", "palette",
// "ownPalette", "paletteSource", "replaces"}, the palette as 1536
// hexadecimal digits, "ownPalette" "end" or "start" and only for a picture
// with a palette of its own, the palette's source as {"kind", "where",
// "chosen"}, "replaces" a record of its own (without a "replaces").
nlohmann::json pictureRecordToJson(const PictureRecord& record);

// The fields of a member's "picture" object. Throws ManifestError naming
// the field that is missing or wrong.
PictureRecord readPictureRecord(const JsonFields& fields);

// The picture's fields in the order the manifest writes them.
inline constexpr const char* kPictureFieldOrder[] = {"file",    "sha256",     "width",      "height",
                                                     "padding", "sizeSource", "palette",    "ownPalette",
                                                     "paletteSource", "replaces"};

}  // namespace uakm
