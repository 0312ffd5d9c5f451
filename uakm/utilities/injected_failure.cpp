/*
 * Compares a place name with UAKM_INJECTED_FAILURE and throws runtime_error on a match; when it is
 * unset, nothing matches.
 */
#include "uakm/utilities/injected_failure.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace uakm {

bool isFailureInjectedAt(std::string_view place) {
  const char* chosen = std::getenv("UAKM_INJECTED_FAILURE");
  return chosen && place == chosen;
}

void throwIfInjectedHere(std::string_view place) {
  if (isFailureInjectedAt(place)) throw std::runtime_error("injected at " + std::string(place));
}

}  // namespace uakm
