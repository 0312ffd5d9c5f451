/*
 * Reads and writes a member's "picture" record and the source of its palette. Writing always emits
 * the required fields and emits the optional ones only when they are set. Reading checks each
 * field through JsonFields, whose wrong throws with the field's place, and also checks that
 * paletteSource and ownPalette agree and that a replaced record names the same file and goes no
 * deeper.
 */
#include "uakm/manifest/picture_record.h"

#include <algorithm>
#include <limits>

namespace uakm {

namespace {

std::uint32_t side(const JsonFields& fields, const char* key) {
  const std::uint64_t value = fields.count(key);
  // Zero and anything past the 32-bit range are refused, so the cast below keeps the value.
  if (value == 0 || value > std::numeric_limits<std::uint32_t>::max()) {
    fields.wrong(key, "a whole number of 1 or more");
  }
  return static_cast<std::uint32_t>(value);
}

// Each name's index is the value of its PaletteSource::Kind, so this order must follow the
// enumerators: given 0, found 1, grey 2, own 3.
constexpr std::string_view kSourceKinds[] = {"given", "found", "grey", "own"};

nlohmann::json sourceToJson(const PaletteSource& source) {
  nlohmann::json json = {{"kind", std::string(paletteSourceKindName(source.kind))}};
  if (!source.where.empty()) json["where"] = source.where;
  json["chosen"] = source.chosen;
  return json;
}

PaletteSource readSource(const JsonFields& fields) {
  PaletteSource source;
  const std::string kind = fields.text("kind");
  const auto named = std::ranges::find(kSourceKinds, kind);
  if (named == std::end(kSourceKinds)) fields.wrong("kind", "\"given\", \"found\", \"grey\" or \"own\"");
  source.kind = static_cast<PaletteSource::Kind>(named - std::begin(kSourceKinds));
  // A missing "where" reads as empty and a missing "chosen" reads as false, which are the struct's
  // defaults.
  source.where = fields.optionalText("where").value_or("");
  source.chosen = fields.optionalFlag("chosen").value_or(false);
  return source;
}

}  // namespace

std::string_view paletteSourceKindName(PaletteSource::Kind kind) { return kSourceKinds[static_cast<std::size_t>(kind)]; }

std::string paletteSourceText(const PaletteSource& source) {
  switch (source.kind) {
    case PaletteSource::Kind::given: return "given " + source.where;
    case PaletteSource::Kind::found: return "found:" + source.where;
    case PaletteSource::Kind::own: return "own";
    case PaletteSource::Kind::grey: break;
  }
  return "grey";
}

nlohmann::json pictureRecordToJson(const PictureRecord& record) {
  nlohmann::json json;
  json["file"] = record.file;
  json["sha256"] = record.sha256;
  json["width"] = record.size.width;
  json["height"] = record.size.height;
  json["padding"] = record.size.padding;
  json["sizeSource"] = std::string(pictures::sizeSourceName(record.size.source));
  json["palette"] = pictures::paletteToHex(record.palette);
  // ownPalette is written only when it is not none, so a missing field reads back as none.
  if (record.ownPalette != pictures::PalettePlace::none) {
    json["ownPalette"] = std::string(pictures::palettePlaceName(record.ownPalette));
  }
  if (record.paletteSource) json["paletteSource"] = sourceToJson(*record.paletteSource);
  if (record.replaces) {
    PictureRecord replaced = *record.replaces;
    // The copy still holds the same shared pointer, so it is cleared before writing; only one
    // level of "replaces" is written, which is the depth the reader accepts.
    replaced.replaces = nullptr;
    json["replaces"] = pictureRecordToJson(replaced);
  }
  return json;
}

PictureRecord readPictureRecord(const JsonFields& fields) {
  PictureRecord record;
  record.file = fields.text("file");
  if (record.file.empty()) fields.wrong("file", "a path relative to the manifest's folder");
  record.sha256 = fields.text("sha256");
  if (!isSha256Digest(record.sha256)) fields.wrong("sha256", "64 lower-case hexadecimal digits");
  record.size.width = side(fields, "width");
  record.size.height = side(fields, "height");
  const std::uint64_t padding = fields.count("padding");
  // An empty RAW file is shown as one pixel of padding alone.
  const bool emptyRaw = record.size.width == 1 && record.size.height == 1 && padding == 1;
  // The padding must be below the width, so width 4 allows 0 to 3 and refuses 4. The one exception
  // is width 1, height 1 and padding 1, which would otherwise fail because 1 >= 1; in every case
  // the value then fits the cast below.
  if (padding >= record.size.width && !emptyRaw) {
    fields.wrong("padding", "fewer pixels than the width, or 1 in a picture of 1 x 1");
  }
  record.size.padding = static_cast<std::uint32_t>(padding);
  const auto source = pictures::sizeSourceFromName(fields.text("sizeSource"));
  if (!source) fields.wrong("sizeSource", "\"header\", \"guess\" or \"given\"");
  record.size.source = *source;
  const auto palette = pictures::paletteFromHex(fields.text("palette"));
  // 1536 digits are 256 colours times three bytes times two digits.
  if (!palette) fields.wrong("palette", "1536 hexadecimal digits, red, green and blue of each of 256 colours");
  record.palette = *palette;
  if (const auto place = fields.optionalText("ownPalette")) {
    const auto named = pictures::palettePlaceFromName(*place);
    if (!named) fields.wrong("ownPalette", "\"end\" or \"start\"");
    record.ownPalette = *named;
  }
  const nlohmann::json paletteSource = fields.optionalObject("paletteSource");
  if (!paletteSource.is_null()) {
    record.paletteSource = readSource(JsonFields(paletteSource, fields.whereOf("paletteSource")));
    const bool own = record.paletteSource->kind == PaletteSource::Kind::own;
    // A source of kind "own" needs an ownPalette, and any other kind must come without one; a
    // record with no paletteSource skips this check.
    if (own != (record.ownPalette != pictures::PalettePlace::none)) {
      fields.wrong("paletteSource", own ? "another kind than \"own\" without an \"ownPalette\""
                                        : "the kind \"own\" beside an \"ownPalette\"");
    }
  }
  const nlohmann::json replaces = fields.optionalObject("replaces");
  if (!replaces.is_null()) {
    const JsonFields replaced(replaces, fields.whereOf("replaces"));
    // This is checked before reading, so a nested record cannot carry a "replaces" of its own and
    // the chain stops at one level.
    if (replaces.contains("replaces")) replaced.wrong("replaces", "no field of that name");
    // The replaced record goes through every check above, with its places under "replaces".
    record.replaces = std::make_shared<const PictureRecord>(readPictureRecord(replaced));
    // The replaced record must name the same PNG file as the record that holds it.
    if (record.replaces->file != record.file) replaced.wrong("file", "the file of the record that holds it");
  }
  return record;
}

}  // namespace uakm
