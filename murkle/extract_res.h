// Writing a resource of the running program out into a file.
#pragma once

#include <string>

namespace murkle {

// Writes the resource of type ResType and name ResName (matched regardless of
// letter case) byte for byte into the file ResNewName, replacing it, ready to
// be started as a program. Each failure ends the run with its report:
// "EResNotFound", "EFCreateError" or "EWriteError".
void ExtractRes(const std::string& ResType, const std::string& ResName,
                const std::string& ResNewName);

}  // namespace murkle
