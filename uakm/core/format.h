// The kinds of game file uakm reads, and what is true of each kind:
// its names, its title in messages and the rules for its members. Every
// other place asks here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uakm {

// A palette file is 768 bytes of 6-bit VGA colours, its one member itself.
enum class Format { entryArchive, ap, dbe, stream, palette };

// "entry", "ap", "dbe", "stream", "palette": the names --format takes and the manifest holds.
std::string_view formatName(Format format);
std::optional<Format> formatFromName(std::string_view name);
std::vector<std::string> formatNames();

// "entry archive", "AP archive", "DBE file", "code stream", "palette file"
std::string_view formatTitle(Format format);
// The title with its article: "an entry archive", "a DBE file".
std::string formatTitleWithArticle(Format format);

// DBE files, code streams and palette files hold exactly one member.
bool holdsOneMember(Format format);
// Whether every member is compressed (DBE files, code streams) or every one
// stored (AP archives, palette files); nothing when each member says (entry archives).
std::optional<bool> everyMemberCompressed(Format format);
// Entry archives store a name for each member; the others number them.
bool membersHaveNames(Format format);

}  // namespace uakm
