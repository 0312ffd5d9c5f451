// Member names come from archives, not from the user: before one becomes a
// path under the output folder it has to be harmless on every platform, so
// an archive unpacks to the same names on Linux and on Windows.
#pragma once

#include <string>
#include <string_view>

namespace uakm {

// Whether `name` can be used as a relative path as it stands: valid UTF-8,
// made of components separated by "/" or "\", none of them empty, none
// holding ":" or a character that Windows refuses in names (< > " | ? * and
// codes below 32), none a Windows device name (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, in any letter case, with or without an extension),
// none ending in a dot or a space (which also rules out "." and "..").
bool isSafeMemberName(std::string_view name);

// The path that a member called `name` is written under: a safe name with
// its components joined by "/"; any other name as one component in which
// every separator, ":", refused character and byte of invalid UTF-8 becomes
// "_", a device name gets "_" in front, a final dot or space becomes "_", and
// an empty name becomes "_".
std::string safeMemberName(std::string_view name);

}  // namespace uakm
