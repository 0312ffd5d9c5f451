/*
 * Converts file and member layouts to and from the JSON objects the manifest stores. Byte fields
 * become lower-case hex strings and are left out when empty, and optional numbers are written only
 * when set. Reading checks each field and throws a LayoutError naming the field at fault. A null
 * layout reads as an empty one, and each reader replaces the whole layout, so any field absent
 * from the JSON comes back empty or unset.
 */
#include "uakm/core/layout_json.h"

#include <limits>

#include "formats/dbe_header.h"
#include "formats/entry_header.h"

namespace uakm {

namespace {

using nlohmann::json;

constexpr char kHexDigits[] = "0123456789abcdef";

std::string toHex(const Bytes& bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (std::uint8_t byte : bytes) {
    // High nibble first, so the byte 0xC0 becomes "c0".
    text.push_back(kHexDigits[byte >> 4]);
    text.push_back(kHexDigits[byte & 15]);
  }
  return text;
}

int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  // Upper-case digits are accepted on reading, although toHex writes only lower case.
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

std::string where(std::string_view field) { return "layout." + std::string(field); }

Bytes hexField(const json& layout, std::string_view field) {
  const auto found = layout.find(field);
  if (found == layout.end()) return {};
  if (!found->is_string()) throw LayoutError(where(field), "not a string of hexadecimal digits");
  const std::string& text = found->get_ref<const std::string&>();
  // Each byte needs two digits, so a string such as "4" fails here before any digit is looked at.
  if (text.size() % 2 != 0) throw LayoutError(where(field), "an odd number of hexadecimal digits");
  Bytes bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = hexValue(text[2 * i]);
    const int low = hexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) throw LayoutError(where(field), "not a string of hexadecimal digits");
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return bytes;
}

template <typename Number>
std::optional<Number> numberField(const json& layout, std::string_view field, Number least, Number most) {
  const auto found = layout.find(field);
  if (found == layout.end()) return std::nullopt;
  if (!found->is_number_integer()) throw LayoutError(where(field), "not a whole number");
  // The value is read as 64 bits and range-checked before it is narrowed to Number, so a count of
  // 2 fails the 0..1 check instead of being cast.
  const auto value = found->get<std::int64_t>();
  if (value < least || value > most) {
    throw LayoutError(where(field), "not between " + std::to_string(least) + " and " + std::to_string(most));
  }
  return static_cast<Number>(value);
}

void putHex(json& layout, std::string_view field, const Bytes& bytes) {
  // Leaving an empty field out is lossless, because hexField reads a missing field as no bytes.
  if (!bytes.empty()) layout[std::string(field)] = toHex(bytes);
}

// A missing layout is as good as an empty one.
const json& objectOrEmpty(const json& layout) {
  static const json empty = json::object();
  if (layout.is_null()) return empty;
  if (!layout.is_object()) throw LayoutError("layout", "not an object");
  return layout;
}

}  // namespace

json fileLayoutToJson(const FileImage& image) {
  const FileLayout& layout = image.layout;
  json object = json::object();
  putHex(object, "header", layout.header);
  putHex(object, "gap", layout.gap);
  putHex(object, "trailing", layout.trailing);
  if (layout.firstOffset) object["firstOffset"] = *layout.firstOffset;
  if (layout.count) object["count"] = *layout.count;
  return object;
}

json memberLayoutToJson(const FileImage&, const Member& member) {
  const MemberLayout& layout = member.layout;
  json object = json::object();
  putHex(object, "header", layout.header);
  if (layout.stream) object["stream"] = toHex(*layout.stream);
  putHex(object, "afterStream", layout.afterStream);
  return object;
}

void fileLayoutFromJson(const json& layoutJson, FileImage& image) {
  const json& object = objectOrEmpty(layoutJson);
  FileLayout layout;
  layout.header = hexField(object, "header");
  // Fewer bytes than a full DBE header are accepted, because a short DBE file records a shorter
  // header.
  if (layout.header.size() > formats::kDbeHeaderSize) {
    throw LayoutError(where("header"),
                      "more than the " + std::to_string(formats::kDbeHeaderSize) + " bytes of a DBE header");
  }
  layout.gap = hexField(object, "gap");
  layout.trailing = hexField(object, "trailing");
  // The offset is held in 64 bits but bounded by the signed 32-bit maximum that the AP packer
  // allows.
  layout.firstOffset = numberField<std::int64_t>(object, "firstOffset", 0, std::numeric_limits<std::int32_t>::max());
  layout.count = numberField<std::uint16_t>(object, "count", 0, 1);
  image.layout = std::move(layout);
}

void memberLayoutFromJson(const json& layoutJson, Format format, Member& member) {
  const json& object = objectOrEmpty(layoutJson);
  MemberLayout layout;
  layout.header = hexField(object, "header");
  // Only entry archives check the length. An empty header is allowed and gets a fresh header when
  // packed.
  if (format == Format::entryArchive && !layout.header.empty() && layout.header.size() != formats::kEntryHeaderSize) {
    throw LayoutError(where("header"),
                      "not the " + std::to_string(formats::kEntryHeaderSize) + " bytes of an entry header");
  }
  // The stream is set whenever the field exists, so "" gives an empty recorded stream rather than
  // none. memberStream returns a recorded stream as it is.
  if (object.contains("stream")) layout.stream = hexField(object, "stream");
  layout.afterStream = hexField(object, "afterStream");
  member.layout = std::move(layout);
}

}  // namespace uakm
