// uakm view [--port N] [--no-browser] FOLDER: the folder in the browser,
// served on 127.0.0.1 until Ctrl+C or the page's Quit.
#pragma once

#include <string>

namespace uakm::viewer {

struct ViewOptions {
  std::string folder;
  unsigned short port = 0;  // 0: a free one
  bool openBrowser = true;
};

// Prints the page's address, with its token, on a line of its own, then
// serves; the exit status.
int runView(const ViewOptions& options);

}  // namespace uakm::viewer
