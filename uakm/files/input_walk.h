// The files that a command works on, from the paths on its command line:
// a file as it is, a folder walked through all its subfolders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace uakm {

struct InputFile {
  std::filesystem::path location;  // where to read it
  std::string shownPath;           // as messages name it: the argument, or the folder argument and the path in it
  // Its path relative to an output folder, "/" between components: a file
  // argument's own name; for a file in a folder argument, the folder's name
  // and the path inside it, so the folder is mirrored.
  std::string relativePath;
  bool named = false;  // named on the command line itself, not found in a folder
};

struct InputList {
  std::vector<InputFile> files;     // each folder's files in the order of their paths
  std::vector<std::string> errors;  // "PATH: does not exist", a folder that cannot be read, ...
};

// Folders are walked without following links to other folders, so a link
// cannot make the walk go round for ever. A folder `passOver` met on the way
// is left out with all it holds: the output folder of an earlier run inside
// the folder being unpacked is not unpacked again.
InputList collectInputs(const std::vector<std::string>& arguments,
                        const std::filesystem::path& passOver = {});

}  // namespace uakm
