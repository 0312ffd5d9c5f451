// Opening an address in the user's default web browser.
#pragma once

#include <string>

namespace platform {

// Hands `address` to the desktop's own way of opening it (xdg-open on
// POSIX, the shell on Windows) and returns at once; false when that could
// not even be started. Whether a browser then shows it is the desktop's
// business.
bool openInBrowser(const std::string& address);

}  // namespace platform
