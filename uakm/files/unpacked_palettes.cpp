/*
 * Finds a palette member with a twin, as recorded in a folder's manifest, from the path a user
 * gives. It then reads the member's current palette from the unpacked files, refusing it when it
 * cannot be read or is no longer a palette.
 */
#include "uakm/files/unpacked_palettes.h"

#include <algorithm>

#include "uakm/files/file_state.h"
#include "uakm/files/member_reading.h"
#include "uakm/files/palette_search.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/pictures/palette_recognition.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

bool names(std::string where, const std::string& recorded) {
  std::replace(where.begin(), where.end(), '\\', '/');
  // Only whole trailing components match, because the character before the match must be '/'. So
  // "C:\\GAME\\PAL.DAT", once its backslashes become slashes, names "GAME/PAL.DAT", but
  // "XGAME/PAL.DAT" does not.
  return where == recorded || (where.size() > recorded.size() && where.ends_with(recorded) &&
                               where[where.size() - recorded.size() - 1] == '/');
}

}  // namespace

std::optional<UnpackedPalette> unpackedPaletteAt(const fs::path& folder, const std::string& where) {
  for (const ManifestInput& input : recordedInputs(folder)) {
    for (const ManifestMember& member : input.members) {
      if (!member.paletteTwin) continue;
      if (!names(where, memberWhere(input.path, input.format, member.name)) && !names(where, member.file)) continue;
      // The first recorded member that matches decides the answer, and later ones are never looked
      // at.
      const MemberReading now = readMember(folder, member, false, readUnfinishedFiles(folder));
      if (!now.content) return UnpackedPalette{std::nullopt, now.refusal};
      const std::optional<pictures::RecognisedPalette> palette = pictures::recognisePalette(*now.content);
      if (!palette) return UnpackedPalette{std::nullopt, "file " + member.file + " is no palette any more"};
      return UnpackedPalette{palette->colours, {}};
    }
  }
  return std::nullopt;
}

}  // namespace uakm
