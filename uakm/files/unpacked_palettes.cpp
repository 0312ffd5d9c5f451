#include "uakm/files/unpacked_palettes.h"

#include <algorithm>

#include "uakm/files/file_state.h"
#include "uakm/files/member_reading.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/pictures/palette_recognition.h"
#include "uakm/utilities/latin1_text.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// WHERE of the member, relative to the folder the game was unpacked from.
std::string recordedWhere(const ManifestInput& input, const ManifestMember& member) {
  if (holdsOneMember(input.format)) return input.path;
  return input.path + ":" + (membersHaveNames(input.format) ? latin1ToUtf8(member.name) : member.name);
}

bool names(std::string where, const std::string& recorded) {
  std::replace(where.begin(), where.end(), '\\', '/');
  return where == recorded || (where.size() > recorded.size() && where.ends_with(recorded) &&
                               where[where.size() - recorded.size() - 1] == '/');
}

}  // namespace

std::optional<UnpackedPalette> unpackedPaletteAt(const fs::path& folder, const std::string& where) {
  for (const ManifestInput& input : recordedInputs(folder)) {
    for (const ManifestMember& member : input.members) {
      if (!member.paletteTwin || !names(where, recordedWhere(input, member))) continue;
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
