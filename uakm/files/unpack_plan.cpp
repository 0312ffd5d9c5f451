/*
 * Works out, before anything is written, the output path of each member of an input and of each
 * palette twin. Named members are made safe and distinct through one MemberPaths, with a rename
 * line for each name that changes. Members without names all share the input's output path, or are
 * numbered after the input's last path component.
 */
#include "uakm/files/unpack_plan.h"

#include "uakm/files/output_naming.h"
#include "uakm/files/safe_name.h"
#include "uakm/pictures/palette_twin.h"
#include "uakm/utilities/ascii_text.h"
#include "uakm/utilities/latin1_text.h"

namespace uakm {

namespace {

// With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is kept. For example,
// "sub/DATA.AP" gives "DATA.AP" and "DATA.AP" stays as it is.
std::string lastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void planEntryMembers(const FileImage& image, UnpackPlan& plan) {
  MemberPaths paths;
  std::vector<std::string> safeNames;
  for (std::size_t i = 0; i < image.members.size(); ++i) {
    const std::string name = latin1ToUtf8(image.members[i].name);
    const std::string safe = safeMemberName(name);
    const std::string path = paths.claim(safe);
    plan.memberFiles.push_back(plan.outputPath + "/" + path);
    // This stores the claimed path, not the safe name, so a twin is named after the member's
    // actual file.
    safeNames.push_back(path);
    const std::string member = "member " + std::to_string(i + 1) + " " + inQuotes(name);
    // An unsafe name gets only the unsafe note, even when its rewrite also had to be made
    // distinct.
    if (!isSafeMemberName(name)) {
      plan.renames.push_back(member + " has a name that is not safe to use; written as " + inQuotes(path));
    } else if (path != safe) {
      plan.renames.push_back(member + " has the name of an earlier member; written as " + inQuotes(path));
    }
  }
  // Twins after all members, so that a member never loses its name to one.
  for (std::size_t i = 0; i < image.members.size(); ++i) {
    if (pictures::hasPaletteTwin(image.members[i].content)) {
      plan.twinFiles[i] = plan.outputPath + "/" + paths.claim(paletteTwinOf(safeNames[i]));
    }
  }
}

}  // namespace

UnpackPlan planUnpack(const FileImage& image, const std::string& inputPath) {
  // twinFiles starts with one empty string per member so it can be filled by index; memberFiles
  // and renames start empty.
  UnpackPlan plan{outputPathOf(inputPath, image.format), {}, {}, std::vector<std::string>(image.members.size())};
  if (membersHaveNames(image.format)) {
    planEntryMembers(image, plan);
    return plan;
  }
  if (holdsOneMember(image.format)) {
    plan.memberFiles.assign(image.members.size(), plan.outputPath);
  } else {
    for (std::size_t i = 0; i < image.members.size(); ++i) {
      plan.memberFiles.push_back(plan.outputPath + "/" + apMemberName(lastComponent(inputPath), i + 1));
    }
  }
  for (std::size_t i = 0; i < image.members.size(); ++i) {
    // Unnamed members are never claimed, so each twin is named directly from its member's path.
    if (pictures::hasPaletteTwin(image.members[i].content)) plan.twinFiles[i] = paletteTwinOf(plan.memberFiles[i]);
  }
  return plan;
}

}  // namespace uakm
