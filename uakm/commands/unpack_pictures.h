// The pictures of one `uakm unpack --pictures` run, made once every input
// is read: only then are all the palettes among the inputs known, and each
// picture takes the one nearest to it. Each picture is drawn from the RAW
// file just written. A choice made for one picture (by `uakm picture`) in
// the folder's manifest is kept unless the run gives --width or --palette.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uakm/commands/unpack_command.h"
#include "uakm/files/output_folder.h"
#include "uakm/files/palette_search.h"
#include "uakm/manifest/picture_record.h"

namespace uakm {

// A DBE file's pictures, to be made when all inputs are read.
struct WaitingPictures {
  std::string shownPath;
  std::string relativePath;
  Bytes header;                           // the DBE header, for its size hint
  std::vector<std::string> rawFiles;      // one per member, relative to the output folder
  std::vector<std::string> pictureFiles;  // the PNG of each
};

struct MadePictures {
  std::vector<std::optional<PictureRecord>> records;  // one per member; none when not written
  std::vector<std::string> warnings;
};

class UnpackPictures {
 public:
  UnpackPictures(const UnpackOptions& options, const OutputFolder& output);

  // Reads the palette file given, before anything is written. False, and
  // the reason said, when it is refused.
  bool prepare();

  // Reads the choices of the folder's manifest, once the folder is locked.
  void readChoices();

  // Without --palette, the palettes among the inputs are looked for.
  bool findsPalettes() const { return !given_; }

  // What the run found, in the order of its inputs. `keptEdits`: their
  // input was not unpacked again as it holds edits.
  void notePalettes(std::vector<FoundPalette> palettes, bool keptEdits);

  std::vector<MadePictures> make(const std::vector<WaitingPictures>& waiting, unsigned jobs);

  // "palette found:WHERE for 3 pictures", one per palette used, when
  // palettes were found; with --palette, how many pictures have palettes
  // of their own, which it does not change.
  std::vector<std::string> paletteLines() const;

 private:
  struct Look {
    pictures::Palette palette;
    PaletteSource source;
  };

  MadePictures makeOne(const WaitingPictures& waiting) const;
  pictures::PictureSize sizeOf(const std::string& pictureFile, std::span<const std::uint8_t> pixels,
                               const Bytes& header) const;
  Look lookOf(const std::string& pictureFile, const std::string& relativePath) const;

  const UnpackOptions& options_;
  const OutputFolder& output_;
  std::optional<Look> given_;                      // --palette
  std::map<std::string, PictureRecord> choices_;  // by picture file
  std::vector<FoundPalette> found_;
  std::vector<std::string> used_;  // the source of each picture made, in input order
};

}  // namespace uakm
