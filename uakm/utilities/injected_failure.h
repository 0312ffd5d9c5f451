// For the tests of what a run does when something fails: the CLI suite
// names a place in UAKM_INJECTED_FAILURE, and the run throws there, as for
// a failure nothing expects (or a run killed there), or, at a place that
// writes or moves a file, fails as that write or move would. Unset, as it
// is for every user, this does nothing.
#pragma once

#include <string_view>

namespace uakm {

void throwIfInjectedHere(std::string_view place);

// True when the suite asks the write or move at `place` to fail.
bool isFailureInjectedAt(std::string_view place);

}  // namespace uakm
