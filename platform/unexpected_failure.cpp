/*
 * Runs a program's body and turns any exception that escapes it into one line on standard error
 * and the unexpected-failure status.
 */
#include "unexpected_failure.h"

#include <exception>
#include <string>

#include "standard_stream.h"

namespace platform {

namespace {

int stopped(std::string_view program, std::string_view what) {
  writeStreamLine(StandardStream::error,
                  std::string(program) + ": stopped by an unexpected failure: " + std::string(what));
  return kUnexpectedFailureStatus;
}

}  // namespace

int runGuarded(std::string_view program, const std::function<int()>& run) {
  try {
    return run();
  } catch (const std::exception& failure) {
    return stopped(program, failure.what());
  } catch (...) {
    // Catches throws that are not std::exception, which have no what() to quote.
    return stopped(program, "an exception of an unknown kind");
  }
}

}  // namespace platform
