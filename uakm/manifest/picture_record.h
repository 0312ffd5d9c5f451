// The picture that unpack wrote beside a member's RAW file: which file, its
// SHA-256 as written, the size it shows the RAW bytes at and the palette it
// shows them with, so that pack can tell whether it was edited and map its
// colours back with the same palette.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "uakm/manifest/json_fields.h"
#include "uakm/pictures/palette.h"
#include "uakm/pictures/picture_size.h"

namespace uakm {

struct PictureRecord {
  std::string file;    // relative to DIR, "/"-separated
  std::string sha256;  // of the PNG as unpack wrote it
  pictures::PictureSize size;
  pictures::Palette palette;
};

// {"file", "sha256", "width", "height", "padding", "sizeSource", "palette"},
// the palette as 1536 hexadecimal digits.
nlohmann::json pictureRecordToJson(const PictureRecord& record);

// The fields of a member's "picture" object. Throws ManifestError naming
// the field that is missing or wrong.
PictureRecord readPictureRecord(const JsonFields& fields);

// The picture's fields in the order the manifest writes them.
inline constexpr const char* kPictureFieldOrder[] = {"file",    "sha256",     "width",  "height",
                                                     "padding", "sizeSource", "palette"};

}  // namespace uakm
