/*
 * Counts edits with neighbour swaps as one, keeping three rolling rows of the table, and picks the
 * known name nearest a typed one.
 */
#include "uakm/utilities/closest_name.h"

#include <algorithm>

namespace uakm {

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table are enough: a swap looks two rows back.
  std::vector<std::size_t> twoBack(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], twoBack[j - 2] + 1);
      }
    }
    // After both swaps, previous holds the row just finished and current reuses the oldest, which
    // the next row overwrites.
    twoBack.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

std::optional<std::string> closestName(std::string_view typed, const std::vector<std::string>& known) {
  // Six typed letters allow two edits; one or two letters still allow one.
  const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
  std::optional<std::string> best;
  // Starting one past the limit rejects names too far, and the strict less-than below keeps the
  // first of tied names.
  std::size_t bestDistance = allowed + 1;
  for (const std::string& name : known) {
    const std::size_t distance = editDistance(typed, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  return best;
}

}  // namespace uakm
