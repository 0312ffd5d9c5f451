// The known name a misspelt one most likely meant, for "did you mean ...".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uakm {

// Edits (insertions, deletions, substitutions, swaps of neighbours) that
// turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b);

// The name in `known` nearest to `typed`, if it is near enough to be a slip
// of the keyboard rather than another word: at most a third of its letters
// (at least one) away.
std::optional<std::string> closestName(std::string_view typed, const std::vector<std::string>& known);

}  // namespace uakm
