// The requests that write: Keep, which lays one picture of an unpacked
// folder out again through the same operation as `uakm picture`, or all
// the pictures of a folder in one palette, and
// unpacking a game folder beside itself with the choices made in the page.
// Nothing is ever written into a game folder.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "uakm/utilities/progress_count.h"
#include "uakm/viewer/palette_choices.h"

namespace uakm::viewer {

struct ChangeAnswer {
  int status = 200;
  nlohmann::json body;  // {"message"} or {"error"}
};

// {"picture": its PNG as the manifest names it (or "pictureBytes": its
// bytes as hex), "width"?, "palette"?}
ChangeAnswer keepPicture(const std::filesystem::path& folder, const nlohmann::json& request,
                         const PaletteChoices& palettes);

// {"pictures": [{"picture"} (or "pictureBytes")], "palette"}: the palette
// for all of them, laid out again with one change of the manifest; answers
// {"message", "refusals": [why each picture refused was]}, or {"error"}
// when none could be.
ChangeAnswer keepPalette(const std::filesystem::path& folder, const nlohmann::json& request,
                         const PaletteChoices& palettes);

// {"choices": [{"path" (or "pathBytes"): a DBE file's path in the folder,
// "width"?, "palette"?}]}. Refused when a file of the folder is a link out
// of it. On success `folder` becomes the new folder.
ChangeAnswer unpackBeside(ViewedFolder& folder, const nlohmann::json& request,
                          const PaletteChoices& palettes, ProgressCount* progress = nullptr);

// {"nearest"?: true to give colours in no palette entry the nearest}: the
// unpacked folder packed into a new folder beside it, as a drop of it on
// uakm names it, never over one there. Answers {"message", "folder",
// "inputs": [{"path", "edited": [files], "refusal"?, "nearest"?}],
// "refusals"}, with "error" too when anything was refused, in which case
// nothing was written.
ChangeAnswer packBeside(const std::filesystem::path& folder, const nlohmann::json& request,
                        ProgressCount* progress);

}  // namespace uakm::viewer
