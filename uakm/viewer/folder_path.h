// A path that a request names, "/" between its components, turned into a
// file inside the folder being viewed. Nothing a request says may lead out
// of that folder: not "..", not an absolute or drive path, not a backslash,
// nor a link inside the folder that points out of it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace uakm::viewer {

struct CheckedPath {
  std::optional<std::string> path;  // the components joined by "/", when accepted
  std::string refusal;              // why not
};

// Looks at the text alone: each component is a plain name, none empty,
// "." or "..", none holding a backslash, a colon, a control character, or
// naming a Windows device (CON, NUL, COM1, ...), and no overlong UTF-8 form
// anywhere. A name that is not UTF-8 passes: on POSIX a name is bytes.
CheckedPath checkRequestedPath(std::string_view requested);

// The one rule every route follows for links: `file` (anywhere in the
// folder, as a walk of it found it) once every link on the way is followed,
// when that lies inside `canonicalFolder`; nothing when it does not exist or
// leads out.
std::optional<std::filesystem::path> staysInFolder(const std::filesystem::path& canonicalFolder,
                                                   const std::filesystem::path& file);

// The file or folder inside `canonicalFolder` (as std::filesystem::canonical
// gave it) that `requested` names, once every link on the way is followed;
// nothing when the check above refuses it, when it does not exist, or when
// it lies outside the folder.
std::optional<std::filesystem::path> resolveInFolder(const std::filesystem::path& canonicalFolder,
                                                     std::string_view requested);

}  // namespace uakm::viewer
