// The four kinds of game file uakm reads, and what is true of each kind:
// its names, its title in messages and the rules for its members. Every
// other place asks here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uakm {

enum class Format { entryArchive, ap, dbe, stream };

// "entry", "ap", "dbe", "stream": the names --format takes and the manifest holds.
std::string_view formatName(Format format);
std::optional<Format> formatFromName(std::string_view name);
std::vector<std::string> formatNames();

// "entry archive", "AP archive", "DBE file", "code stream"
std::string_view formatTitle(Format format);
// The title with its article: "an entry archive", "a DBE file".
std::string formatTitleWithArticle(Format format);

// DBE files and code streams hold exactly one member.
bool holdsOneMember(Format format);
// Whether every member is compressed (DBE files, code streams) or every one
// stored (AP archives); nothing when each member says (entry archives).
std::optional<bool> everyMemberCompressed(Format format);
// Entry archives store a name for each member; the others number them.
bool membersHaveNames(Format format);

}  // namespace uakm
