/*
 * Turns the paths of a command line into the files to work on, and the errors met on the way. A
 * path that is a folder is walked through all its subfolders, passing over one given folder. A
 * path that is some other existing thing is taken as a named file, and a path that does not exist
 * gives an error. Each folder's files are sorted by relativePath among themselves, but the
 * arguments keep their own order.
 */
#include "uakm/files/input_walk.h"

#include <algorithm>
#include <system_error>

#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// "GAME" for GAME, GAME/ and /data/GAME/.; nothing for a root.
fs::path lastName(const fs::path& argument) {
  // Made absolute and normalised so that "." and a trailing "/" are gone. "/data/GAME/." becomes
  // "/data/GAME/", which has no file name, so its parent is taken.
  std::error_code error;
  fs::path whole = fs::absolute(argument, error).lexically_normal();
  if (!whole.has_filename()) whole = whole.parent_path();
  return whole.filename();
}

bool isSameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // An empty passOver matches nothing, and a path that cannot be compared counts as not the same.
  return !b.empty() && fs::equivalent(a, b, error);
}

void walkFolder(const std::string& argument, const fs::path& folder, const fs::path& passOver,
                InputList& inputs) {
  std::error_code error;
  std::vector<InputFile> found;
  const fs::path mirror = lastName(folder);
  fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code typeError;
    if (walk->is_directory(typeError) && isSameFolder(walk->path(), passOver)) {
      // The folder itself is still listed but not entered, so nothing inside it becomes an input.
      walk.disable_recursion_pending();
    }
    // Folders and anything that is not a regular file are not inputs.
    if (!walk->is_regular_file(typeError)) continue;
    const fs::path inside = walk->path().lexically_relative(folder);
    // shownPath keeps the argument as it was typed; relativePath puts the folder's own name first,
    // with "/" between names.
    found.push_back({walk->path(), utf8FromPath(pathFromUtf8(argument) / inside),
                     genericUtf8FromPath(mirror / inside), false});
  }
  // A failed step ends the walk. The files found before it are still kept, and the error is
  // reported as well.
  if (error) inputs.errors.push_back(argument + ": cannot be read through: " + error.message());
  std::sort(found.begin(), found.end(),
            [](const InputFile& a, const InputFile& b) { return a.relativePath < b.relativePath; });
  inputs.files.insert(inputs.files.end(), found.begin(), found.end());
}

}  // namespace

InputList collectInputs(const std::vector<std::string>& arguments, const fs::path& passOver) {
  InputList inputs;
  for (const std::string& argument : arguments) {
    const fs::path path = pathFromUtf8(argument);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) {
      walkFolder(argument, path, passOver, inputs);
    } else if (fs::exists(status)) {
      // Anything that exists and is not a folder is taken as named: its relativePath is its own
      // name alone.
      inputs.files.push_back({path, argument, genericUtf8FromPath(lastName(path)), true});
    } else {
      inputs.errors.push_back(argument + ": no such file or folder");
    }
  }
  return inputs;
}

}  // namespace uakm
