/*
 * Turns a broken property into an abort that libFuzzer keeps, and sends standard output to the
 * null device.
 */
#include "fuzz_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

void silenceStandardOutput() {
  // Flushing first keeps already buffered lines out of the null device.
  std::fflush(stdout);
  const int null = ::open("/dev/null", O_WRONLY);
  require(null >= 0, "/dev/null can be opened");
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
}

}  // namespace fuzz
