#include "uakm/utilities/injected_failure.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace uakm {

void throwIfInjectedHere(std::string_view place) {
  const char* chosen = std::getenv("UAKM_INJECTED_FAILURE");
  if (chosen && place == chosen) throw std::runtime_error("injected at " + std::string(place));
}

}  // namespace uakm
