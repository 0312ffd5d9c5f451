/*
 * Builds the JSON the viewer shows for folders. For a game folder it gives a quick glance per
 * file, and for a single game file its members. For an unpacked folder it gives an outline built
 * from the manifest, with the state of each written file as pack would judge it. It also supplies
 * a file's or member's raw bytes and width guesses. Paths are made relative to the folder with "/"
 * separators. The glance, members and outline results pass through withNamesAsText before they are
 * returned.
 */
#include "uakm/commands/folder_view.h"

#include <functional>
#include <system_error>

#include "uakm/commands/input_json.h"
#include "uakm/files/file_state.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/files/input_walk.h"
#include "uakm/manifest/inside_path.h"
#include "uakm/manifest/manifest.h"
#include "uakm/manifest/manifest_error.h"
#include "uakm/manifest/name_fields.h"
#include "uakm/pictures/own_palette.h"
#include "uakm/pictures/picture_size.h"
#include "uakm/utilities/latin1_text.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// Only the last component is used, so a path ending in a separator gives an empty name.
std::string folderName(const fs::path& folder) { return utf8FromPath(folder.filename()); }

// Every file under `folder`, by its path there, links to folders not followed.
InputList filesIn(const fs::path& folder) { return collectInputs({utf8FromPath(folder)}); }

// The path is worked out lexically, with no disk access.
std::string relativeTo(const fs::path& folder, const InputFile& file) {
  return genericUtf8FromPath(file.location.lexically_relative(folder));
}

// The size a DBE member is shown at and, for one with a palette of its own,
// where that palette lies and its colours.
nlohmann::json memberPictureJson(std::span<const std::uint8_t> content, std::span<const std::uint8_t> header) {
  // The layout depends on both the member's bytes and the DBE file header. A member without a
  // palette of its own gets only its size fields.
  const pictures::PictureLayout layout = pictures::findPictureLayout(content, header);
  nlohmann::json json = pictureSizeJson(layout.size);
  if (layout.ownPalette == pictures::PalettePlace::none) return json;
  json["ownPalette"] = std::string(pictures::palettePlaceName(layout.ownPalette));
  // The colours come from the palette part that splitRaw cuts off at the place findPictureLayout
  // reported.
  json["palette"] = pictures::paletteToHex(pictures::ownPaletteColours(pictures::splitRaw(content, layout.ownPalette).palette));
  json["paletteSource"] = paletteSourceText({PaletteSource::Kind::own, {}, false});
  return json;
}

// "index" is the member's position in image.members, the same number viewedMember takes.
nlohmann::json gameMemberJson(const FileImage& image, std::size_t index) {
  const Member& member = image.members[index];
  nlohmann::json json = {
      {"index", index},
      {"name", latin1ToUtf8(member.name)},
      {"size", member.content.size()},
      {"compressed", member.compressed},
      {"damaged", member.damaged},
  };
  if (image.format == Format::dbe) json["picture"] = memberPictureJson(member.content, image.layout.header);
  return json;
}

nlohmann::json gameFileJson(const std::string& path, const ReadInput& input) {
  // Files that are not read fully get no members. Only unreadable files keep an error text; for
  // the other states an empty text is passed in.
  if (input.state != ReadInput::State::read) {
    nlohmann::json json = failedFileJson(path, input.state == ReadInput::State::unreadable ? input.error : "");
    json["size"] = input.size;
    // A file that is simply not recognised is not an error, so the "error" field is dropped
    // entirely.
    if (input.state == ReadInput::State::notRecognised) json.erase("error");
    return json;
  }
  nlohmann::json json = fileJson(path, input);
  nlohmann::json members = nlohmann::json::array();
  for (std::size_t i = 0; i < input.image.members.size(); ++i) members.push_back(gameMemberJson(input.image, i));
  json["members"] = std::move(members);
  return json;
}

// As pack judges it (see file_state.h); a file that cannot be read, or
// that leads out of the folder, is missing.
std::string stateText(const fs::path& folder, const std::string& file, const FileFilter& shown,
                      const std::function<CheckedFile()>& check) {
  // The cheap checks come first: a path that whyOutside objects to, or one the filter hides, is
  // "missing" without reading the disk. The check closure runs only when both of these pass.
  if (whyOutside(file) || !shown(folder / pathFromUtf8(file))) return "missing";
  const CheckedFile checked = check();
  // A check that yields no bytes counts as missing; otherwise the state is reported by name.
  if (!checked.bytes) return "missing";
  return std::string(fileStateName(checked.state));
}

nlohmann::json pictureJson(const fs::path& folder, const PictureRecord& record, const std::set<std::string>& unfinished,
                           const FileFilter& shown) {
  nlohmann::json json = pictureSizeJson(record.size);
  json["file"] = record.file;
  json["palette"] = pictures::paletteToHex(record.palette);
  if (record.paletteSource) json["paletteSource"] = paletteSourceText(*record.paletteSource);
  if (record.ownPalette != pictures::PalettePlace::none) {
    json["ownPalette"] = std::string(pictures::palettePlaceName(record.ownPalette));
  }
  // The picture's own file is judged separately from its member's file, so the two states can
  // differ.
  json["state"] = stateText(folder, record.file, shown, [&] { return checkPicture(folder, record, unfinished); });
  return json;
}

// Each member reports up to three states: its own file, its picture, and its palette twin, each
// checked against the same unfinished set.
nlohmann::json unpackedInputJson(const fs::path& folder, const ManifestInput& input,
                                 const std::set<std::string>& unfinished, const FileFilter& shown) {
  nlohmann::json members = nlohmann::json::array();
  for (const ManifestMember& member : input.members) {
    nlohmann::json json = {
        {"name", latin1ToUtf8(member.name)},
        {"file", member.file},
        {"damaged", member.damaged},
        {"state", stateText(folder, member.file, shown, [&] { return checkMemberFile(folder, member, unfinished); })},
    };
    if (member.picture) json["picture"] = pictureJson(folder, *member.picture, unfinished, shown);
    if (member.paletteTwin) {
      const PaletteTwinRecord& twin = *member.paletteTwin;
      json["palette"] = {{"file", twin.file},
                         {"state", stateText(folder, twin.file, shown, [&] { return checkPaletteTwin(folder, twin, unfinished); })}};
    }
    members.push_back(std::move(json));
  }
  // Returned without withNamesAsText; unpackedFolderOutline applies it once to the whole outline.
  return {{"path", input.path}, {"format", formatName(input.format)}, {"members", std::move(members)}};
}

}  // namespace

bool isUnpackedFolder(const fs::path& folder) {
  std::error_code error;
  // Only the presence of the manifest as a regular file counts; an error while checking counts as
  // absent.
  return fs::is_regular_file(folder / pathFromUtf8(kManifestName), error);
}

// The given locations are glanced at, not walked. A readable file gets a null format unless it is
// recognised, and every file reports its size, even an unreadable one.
nlohmann::json gameFolderGlance(const fs::path& folder, std::span<const fs::path> locations) {
  nlohmann::json files = nlohmann::json::array();
  for (const fs::path& location : locations) {
    const GlancedInput glanced = glanceAtInput(location);
    const std::string path = genericUtf8FromPath(location.lexically_relative(folder));
    nlohmann::json json = glanced.readable ? nlohmann::json{{"path", path}, {"format", nullptr}}
                                           : failedFileJson(path, glanced.error);
    if (glanced.format) json["format"] = formatName(*glanced.format);
    json["size"] = glanced.size;
    files.push_back(std::move(json));
  }
  return withNamesAsText(nlohmann::json{{"kind", "game"}, {"name", folderName(folder)}, {"files", std::move(files)}});
}

// A bare InputFile carrying only its location is enough for readInput here; the path shown is the
// caller's.
nlohmann::json fileMembersJson(const fs::path& file, const std::string& path) {
  InputFile input;
  input.location = file;
  return withNamesAsText(gameFileJson(path, readInput(input, std::nullopt)));
}

std::vector<fs::path> filesUnder(const fs::path& folder) {
  std::vector<fs::path> locations;
  for (const InputFile& file : filesIn(folder).files) locations.push_back(file.location);
  return locations;
}

nlohmann::json unpackedFolderOutline(const fs::path& folder, const FileFilter& shown) {
  nlohmann::json files = nlohmann::json::array();
  for (const InputFile& file : filesIn(folder).files) {
    // The filter applies to the file listing as well as to the states below. A file whose size
    // cannot be read is listed with size 0.
    if (!shown(file.location)) continue;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file.location, error);
    files.push_back({{"path", relativeTo(folder, file)}, {"size", error ? 0 : size}});
  }
  std::string readError;
  const std::optional<Bytes> text = readWholeFile(folder / pathFromUtf8(kManifestName), readError);
  // A manifest that cannot be read is thrown as ManifestError, which unpackedOutline turns into an
  // error text.
  if (!text) throw ManifestError(std::string(kManifestName) + " cannot be read: " + readError);
  nlohmann::json inputs = nlohmann::json::array();
  // The unfinished set is read once and shared by every state check in the outline.
  const std::set<std::string> unfinished = readUnfinishedFiles(folder);
  // The manifest bytes are viewed as text without copying; `where` is handed on so
  // readManifestInput can say which entry it is reading.
  Manifest::forEachEntry(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                         [&](ManifestEntry& entry, const std::string& where) {
                           inputs.push_back(
                               unpackedInputJson(folder, readManifestInput(entry.json, where), unfinished, shown));
                         });
  return withNamesAsText(nlohmann::json{
      {"kind", "unpacked"}, {"name", folderName(folder)}, {"files", std::move(files)}, {"inputs", std::move(inputs)}});
}

// Only ManifestError becomes an outline-less result carrying its message; any other exception
// passes on to the caller.
FolderOutline unpackedOutline(const fs::path& folder, const FileFilter& shown) {
  try {
    return {unpackedFolderOutline(folder, shown), {}};
  } catch (const ManifestError& error) {
    return {std::nullopt, error.what()};
  }
}

nlohmann::json widthCandidatesJson(std::span<const std::uint8_t> bytes, std::size_t count) {
  nlohmann::json candidates = nlohmann::json::array();
  // Width candidates are scored on the pixels alone, after any palette of the member's own has
  // been cut off.
  const auto pixels = pictures::splitRaw(bytes, pictures::findOwnPalette(bytes)).pixels;
  for (const pictures::WidthCandidate& candidate : pictures::widthCandidates(pixels, count)) {
    candidates.push_back({{"width", candidate.width}, {"score", candidate.score}});
  }
  return {{"candidates", std::move(candidates)}};
}

// Without a member index the whole file is returned, or the read error. With one, the file must be
// recognised and the index in range: in a file with 3 members, index 3 gives "no member 3".
ViewedBytes viewedBytes(const fs::path& file, std::optional<std::size_t> member) {
  ViewedBytes viewed;
  viewed.bytes = readWholeFile(file, viewed.error);
  if (!viewed.bytes || !member) return viewed;
  const std::optional<Format> format = formatOf(*viewed.bytes);
  if (!format) return {std::nullopt, "not recognised, so it has no members"};
  FileImage image = readImage(*viewed.bytes, *format);
  if (*member >= image.members.size()) return {std::nullopt, "no member " + std::to_string(*member)};
  return {std::move(image.members[*member].content), {}};
}

ViewedMember viewedMember(const fs::path& file, std::size_t member) {
  std::string error;
  const std::optional<Bytes> bytes = readWholeFile(file, error);
  if (!bytes) return {std::nullopt, std::nullopt, error};
  // recognise is used here where viewedBytes uses formatOf. Either way, an unknown format ends the
  // request before readImage runs.
  const std::optional<Format> format = recognise(*bytes);
  if (!format) return {std::nullopt, std::nullopt, "not recognised, so it has no members"};
  FileImage image = readImage(*bytes, *format);
  if (member >= image.members.size()) return {std::nullopt, std::nullopt, "no member " + std::to_string(member)};
  Member& read = image.members[member];
  std::optional<nlohmann::json> picture;
  // Only DBE members carry picture details, and those details also record whether the member was
  // damaged.
  if (*format == Format::dbe) {
    picture = memberPictureJson(read.content, image.layout.header);
    (*picture)["damaged"] = read.damaged;
  }
  return {std::move(read.content), std::move(picture), {}};
}

}  // namespace uakm
