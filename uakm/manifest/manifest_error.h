// What goes wrong in reading a manifest a user may have edited.
#pragma once

#include <stdexcept>

namespace uakm {

// Invalid JSON or a missing or wrong field; the message says which and where
// ("inputs[2].members[0]: no field \"file\"").
struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace uakm
