// Where `uakm unpack` writes each input and each member, relative to the
// output folder and with "/" between components.
//
// An input keeps its own path and gains a suffix: an entry or AP archive
// becomes the folder PATH.unpacked, a code stream the file PATH.unpacked, a
// DBE file the file PATH.raw and a palette file the file PATH.palette. Distinct inputs thus never share an output,
// and an output never takes an input's own name. A DBE file's picture, when
// one is asked for, is PATH.png beside PATH.raw: the same suffix rule, so
// pictures of distinct inputs never meet either.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "uakm/core/format.h"

namespace uakm {

// The file, or for an archive the folder, that the input at `inputPath` becomes.
std::string outputPathOf(std::string_view inputPath, Format format);

// The picture shown of the member file `memberFile`: "X.raw" becomes
// "X.png", any other name gains ".png".
std::string pictureFileOf(std::string_view memberFile);

// The GIMP palette written beside a member file that is a palette of the
// game: "X" becomes "X.gpl". An entry archive's member may hold that name
// already; MemberPaths then hands out another, and the manifest records it.
std::string paletteTwinOf(std::string_view memberFile);

// GAME -> GAME.unpacked: where a folder is unpacked beside itself.
std::string unpackedBesideName(std::string_view folderName);

// Where a folder unpacked beside its game is packed beside it:
// GAME.unpacked (any letter case) -> GAME.packed, any other FOLDER ->
// FOLDER.packed.
std::string packedBesideName(std::string_view unpackedFolderName);

// The name of member `number` (1 up) of the AP archive called `archiveName`,
// as Tolvane names it: "DATA.AP_01.UAKM".
std::string apMemberName(std::string_view archiveName, std::size_t number);

struct OutputClash {
  std::size_t with;  // the index of the other input
  // Both would be unpacked to the same path, or this input lies in the
  // folder the other one is unpacked into (an earlier run's output, say),
  // where it would be written over while it is read.
  bool insideItsOutput = false;
};

// For each input path in order: why it cannot be unpacked beside the ones
// before it, or nothing. Paths that differ only in letter case are the same
// on Windows, so they are the same here.
std::vector<std::optional<OutputClash>> findOutputClashes(const std::vector<std::string>& inputPaths);

// The paths of one archive's members inside its folder, handed out in member
// order so that the same archive always gives the same names. No two are the
// same (letter case ignored, as on Windows), and no member becomes a file
// where another one needs a folder.
class MemberPaths {
 public:
  // `wanted` (a safe name) when it is free; otherwise the first free one of
  // "stem~2.ext", "stem~3.ext", ..., and when a folder on its way is a file
  // already, the same for the name with its "/" turned into "_".
  std::string claim(const std::string& wanted);

 private:
  bool isFree(const std::string& path) const;

  std::set<std::string> files_;    // in lower case
  std::set<std::string> folders_;  // in lower case
};

}  // namespace uakm
