// The last guard of every program's main: an exception that nothing else
// answered ends the run with one line on standard error naming it, and
// status 2, instead of an abort. The scopes it leaves are unwound first, so
// drafts and other files of the run's own are removed on the way.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

inline constexpr int kUnexpectedFailureStatus = 2;

// run()'s status; when it throws, "PROGRAM: stopped by an unexpected failure:
// WHAT" and kUnexpectedFailureStatus.
int runGuarded(std::string_view program, const std::function<int()>& run);

}  // namespace platform
