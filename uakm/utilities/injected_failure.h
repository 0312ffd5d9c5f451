// For the tests of what a run does when something throws that nothing
// expects: the CLI suite names a place in UAKM_INJECTED_FAILURE, and the run
// throws there. Unset, as it is for every user, this does nothing.
#pragma once

#include <string_view>

namespace uakm {

void throwIfInjectedHere(std::string_view place);

}  // namespace uakm
