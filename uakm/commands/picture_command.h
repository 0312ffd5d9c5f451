// uakm picture: pictures of an unpacked folder laid out again with their
// own width or palette; the PNGs that share a manifest change it once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "uakm/files/picture_change.h"
#include "uakm/pictures/picture_size.h"

namespace uakm {

// The widest a picture is laid out, by --width or in the viewer.
inline constexpr std::uint32_t kWidestPicture = pictures::kWidestGuess;

struct PictureOptions {
  std::vector<std::string> pngs;
  PictureChoice choice;
  bool keepEdit = false;  // --keep-edit: settle a change cut short in favour of the PNG in place
};

// The exit status: 0 when every PNG was changed, 1 when one was refused.
int runPicture(const PictureOptions& options);

// What `uakm picture` does to its PNGs, for pictures of the unpacked folder
// `manifestFolder` named as its manifest names their PNGs; the viewer's Keep
// calls these. Several pictures change the manifest once.
PictureChange layOutPicture(const std::filesystem::path& manifestFolder, const std::string& pictureFile,
                            const PictureChoice& choice);
std::vector<PictureChange> layOutPictures(const std::filesystem::path& manifestFolder,
                                          const std::vector<std::string>& pictureFiles, const PictureChoice& choice);

}  // namespace uakm
