/*
 * Carries out the viewer's change requests on a folder and turns each outcome into a status and a
 * JSON body. The helpers validate request fields. Paths come as UTF-8 or as hex bytes and must
 * pass checkRequestedPath; widths and palettes must be among the page's choices. keepPicture and
 * keepPalette lay out pictures again inside an unpacked folder. unpackBeside unpacks a game folder
 * into the folder unpackedBeside names, applies the page's choices there and points the viewed
 * folder at it, while packBeside packs an unpacked folder. Statuses are 400 for a malformed
 * request, 404 for a missing picture, 409 for a refusal and 200 on success.
 */
#include "uakm/viewer/folder_changes.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "uakm/commands/folder_view.h"
#include "uakm/commands/pack_command.h"
#include "uakm/commands/picture_command.h"
#include "uakm/commands/unpack_command.h"
#include "uakm/utilities/name_bytes.h"
#include "uakm/utilities/utf8_path.h"
#include "uakm/viewer/folder_path.h"

namespace uakm::viewer {

namespace fs = std::filesystem;

namespace {

// Every refusal carries its reason under "error".
ChangeAnswer refused(int status, const std::string& why) { return {status, {{"error", why}}}; }

// The width and palette of one choice; none with `why` when either is not
// what the page offers.
std::optional<PictureChoice> pictureChoiceOf(const nlohmann::json& request, const PaletteChoices& palettes,
                                             std::string& why) {
  PictureChoice choice;
  // Both fields are optional; one that is missing stays unset in the returned choice.
  if (request.contains("width")) {
    const nlohmann::json& width = request["width"];
    // is_number_unsigned rejects negative and fractional numbers before the range check, so -1,
    // 2.5 and kWidestPicture + 1 are all refused.
    if (!width.is_number_unsigned() || width < 1 || width > kWidestPicture) {
      why = "the width must be 1 to " + std::to_string(kWidestPicture);
      return std::nullopt;
    }
    choice.width = width.get<std::uint32_t>();
  }
  if (request.contains("palette")) {
    // A palette the page does not offer is refused, not ignored.
    const auto palette = palettes.choiceFrom(request["palette"]);
    if (!palette) {
      why = "no such palette";
      return std::nullopt;
    }
    choice.palette = *palette;
  }
  return choice;
}

// The path in field `name`, or the bytes in `name` + "Bytes" as hex, which a
// name that is not UTF-8 travels as.
std::optional<std::string> pathField(const nlohmann::json& request, const std::string& name, std::string& why) {
  const std::string bytesName = name + "Bytes";
  // When both forms are given the hex form wins. A hex field that is not a string falls through to
  // the plain field.
  if (request.is_object() && request.contains(bytesName) && request[bytesName].is_string()) {
    std::optional<std::string> bytes = bytesFromHex(request[bytesName].get<std::string>());
    // bytes is empty here, so the caller returns nothing with this reason.
    if (!bytes) why = "\"" + bytesName + "\" is not hexadecimal digits";
    return bytes;
  }
  // is_object is checked because items of a "choices" or "pictures" array may be any JSON value.
  if (!request.is_object() || !request.contains(name) || !request[name].is_string()) {
    why = "no \"" + name + "\"";
    return std::nullopt;
  }
  return request[name].get<std::string>();
}

std::optional<std::string> checkedPathField(const nlohmann::json& request, const char* name, std::string& why) {
  const std::optional<std::string> requested = pathField(request, name, why);
  if (!requested) return std::nullopt;
  CheckedPath checked = checkRequestedPath(*requested);
  // A path that checks out but is empty is refused too, with its own reason.
  if (!checked.path || checked.path->empty()) why = checked.path ? "an empty path" : checked.refusal;
  return checked.path && !checked.path->empty() ? checked.path : std::nullopt;
}

// One picture choice, applied after the unpack has written the new folder.
struct BesideChoice {
  std::string pictureFile;  // in the new folder, as its manifest names it
  PictureChoice choice;
};

std::optional<std::vector<BesideChoice>> besideChoices(const nlohmann::json& request, const std::string& name,
                                                       const PaletteChoices& palettes, std::string& why) {
  std::vector<BesideChoice> choices;
  if (!request.is_object() || !request.contains("choices") || !request["choices"].is_array()) {
    why = "no \"choices\"";
    return std::nullopt;
  }
  // The first bad item refuses the whole list, so choices are applied only when all of them are
  // valid.
  for (const nlohmann::json& item : request["choices"]) {
    const std::optional<std::string> path = checkedPathField(item, "path", why);
    if (!path) return std::nullopt;
    std::optional<PictureChoice> choice = pictureChoiceOf(item, palettes, why);
    if (!choice) return std::nullopt;
    // The item's path is taken under the folder's name, and pictureOfDbe gives the picture file
    // that the choice is laid out in.
    choices.push_back({pictureOfDbe(name + "/" + *path), std::move(*choice)});
  }
  return choices;
}

// A change Keep makes reads no RAW file that a link leads out of `folder`.
PictureChoice readingInside(PictureChoice choice, const fs::path& folder) {
  // folder is copied into the check, and a RAW file is read only when staysInFolder places it
  // inside folder.
  choice.mayRead = [folder](const fs::path& file) { return staysInFolder(folder, file).has_value(); };
  return choice;
}

}  // namespace

ChangeAnswer keepPicture(const fs::path& folder, const nlohmann::json& request, const PaletteChoices& palettes) {
  // Only a folder that unpack wrote is changed, so the game's own files are never written.
  if (!isUnpackedFolder(folder)) {
    return refused(409, "a game folder is never written into: unpack it beside itself first");
  }
  std::string why;
  const std::optional<std::string> picture = checkedPathField(request, "picture", why);
  if (!picture) return refused(400, why);
  const std::optional<PictureChoice> choice = pictureChoiceOf(request, palettes, why);
  if (!choice) return refused(400, why);
  // A request with neither field would change nothing, so it is refused rather than answered 200.
  if (!choice->width && !choice->palette) return refused(400, "neither a width nor a palette to keep");
  // Checked before the layout, so a missing picture gets 404 rather than the layout's 409.
  if (!resolveInFolder(folder, *picture)) return refused(404, "no such picture in the folder");
  const PictureChange change = layOutPicture(folder, *picture, readingInside(*choice, folder));
  if (!change.changed) return refused(409, change.message);
  return {200, {{"message", change.message}}};
}

ChangeAnswer keepPalette(const fs::path& folder, const nlohmann::json& request, const PaletteChoices& palettes) {
  if (!isUnpackedFolder(folder)) {
    return refused(409, "a game folder is never written into: unpack it beside itself first");
  }
  if (!request.contains("pictures") || !request["pictures"].is_array() || request["pictures"].empty()) {
    return refused(400, "no \"pictures\"");
  }
  std::string why;
  if (!request.contains("palette")) return refused(400, "no palette to keep");
  // The palette is wrapped in an object of its own, so pictureChoiceOf checks it and any width in
  // the request is ignored.
  const std::optional<PictureChoice> choice = pictureChoiceOf({{"palette", request["palette"]}}, palettes, why);
  if (!choice) return refused(400, why);
  // A choice that sets no palette would change nothing, so keeping it is refused.
  if (!choice->palette) return refused(400, "each picture has its own palette already: choose another to keep");
  std::vector<std::string> files;
  for (const nlohmann::json& item : request["pictures"]) {
    const std::optional<std::string> picture = checkedPathField(item, "picture", why);
    if (!picture) return refused(400, why);
    if (!resolveInFolder(folder, *picture)) return refused(404, "no such picture in the folder: " + *picture);
    // Duplicates are dropped, so each picture is laid out once and the counts below are of
    // distinct files.
    if (std::ranges::find(files, *picture) == files.end()) files.push_back(*picture);
  }
  nlohmann::json refusals = nlohmann::json::array();
  for (const PictureChange& change : layOutPictures(folder, files, readingInside(*choice, folder))) {
    if (!change.changed) refusals.push_back(change.message);
  }
  // Each refused picture adds one entry, so 5 files with 2 refusals report 3 kept.
  const std::size_t kept = files.size() - refusals.size();
  // When every picture is refused, the first reason becomes the error and the full list goes
  // beside it.
  if (kept == 0) return {409, {{"error", refusals.front()}, {"refusals", std::move(refusals)}}};
  return {200, {{"message", std::to_string(kept) + " of " + std::to_string(files.size()) + " pictures laid out again"},
                {"refusals", std::move(refusals)}}};
}

ChangeAnswer unpackBeside(ViewedFolder& viewed, const nlohmann::json& request, const PaletteChoices& palettes,
                          ProgressCount* progress) {
  const fs::path& folder = viewed.canonical;
  if (isUnpackedFolder(folder)) return refused(409, "this folder is unpacked already");
  // What the page shows is what is unpacked: nothing from beyond a link.
  for (const fs::path& file : filesUnder(folder)) {
    // A single link out of the folder refuses the whole unpack, before anything is written.
    if (!staysInFolder(folder, file)) {
      return refused(409, genericUtf8FromPath(file.lexically_relative(folder)) +
                              " is a link out of the folder: unpack it from the command line if that is meant");
    }
  }
  const std::string name = utf8FromPath(folder.filename());
  const fs::path output = unpackedBeside(folder);
  if (output.empty()) return refused(409, "a folder without a name has no folder beside it to unpack into");
  std::string why;
  // Choices are checked before the unpack, so a malformed request writes nothing.
  const std::optional<std::vector<BesideChoice>> choices = besideChoices(request, name, palettes, why);
  if (!choices) return refused(400, why);
  std::error_code error;
  // symlink_status counts even a dangling link at the output name as taken, and the error code
  // keeps a failed check from throwing.
  if (fs::exists(fs::symlink_status(output, error))) {
    return refused(409, utf8FromPath(output) + " exists already: rename or delete it, or view it instead");
  }
  UnpackOptions options;
  options.paths = {utf8FromPath(folder)};
  options.outputFolder = utf8FromPath(output);
  options.pictures = true;
  options.progress = progress;
  runUnpack(options);
  // Success is judged by whether the output has become an unpacked folder.
  if (!isUnpackedFolder(output)) return refused(500, "unpacking into " + utf8FromPath(output) + " failed");
  nlohmann::json refusals = nlohmann::json::array();
  for (const BesideChoice& choice : *choices) {
    // Choices are applied one by one: a refused one is listed and the rest still run.
    const PictureChange change = layOutPicture(output, choice.pictureFile, choice.choice);
    if (!change.changed) refusals.push_back(change.message);
  }
  // The viewer now shows the new folder: given keeps the user's parent path with the output's
  // name, and canonical is resolved again.
  viewed.given = genericUtf8FromPath(pathFromUtf8(viewed.given).parent_path() / output.filename());
  viewed.canonical = fs::canonical(output);
  const std::size_t kept = choices->size() - refusals.size();
  return {200,
          {{"message", "unpacked into " + utf8FromPath(viewed.canonical) + "; " + std::to_string(kept) + " of " +
                           std::to_string(choices->size()) + " choices kept"},
           {"refusals", std::move(refusals)}}};
}

ChangeAnswer packBeside(const fs::path& folder, const nlohmann::json& request, ProgressCount* progress) {
  if (!isUnpackedFolder(folder)) return refused(409, "only a folder that uakm unpack wrote is packed");
  if (request.contains("nearest") && !request["nearest"].is_boolean()) {
    return refused(400, "\"nearest\" is true or false");
  }
  PackOptions options;
  // A missing "nearest" means false, and a present one was checked above to be a boolean.
  options.nearest = request.value("nearest", false);
  options.progress = progress;
  const PackReport report = packBesideFolder(folder, options);
  // Any nonzero pack status is answered 409, with the report in the body either way.
  return {report.status == 0 ? 200 : 409, packReportJson(report)};
}

}  // namespace uakm::viewer
