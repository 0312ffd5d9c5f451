// What an exact rebuild needs besides the members' contents. The fields are
// the core's own business; outside it they travel as JSON (layout_json.h).
#pragma once

namespace uakm {

// Filled in by the core: per member (an entry header's 48 bytes, a code
// stream as found when the encoder would write other bytes, ...).
struct MemberLayout {};

// Filled in by the core: per file (a DBE header, an AP table's surroundings,
// bytes after the last member, ...).
struct FileLayout {};

}  // namespace uakm
