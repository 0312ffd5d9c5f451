#include "uakm/cli/view_command.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include <boost/system/system_error.hpp>

#include "platform/browser.h"
#include "platform/private_folder.h"
#include "uakm/console/console_output.h"
#include "uakm/utilities/utf8_path.h"
#include "uakm/viewer/http_server.h"
#include "uakm/viewer/viewer_app.h"

namespace uakm::viewer {

namespace fs = std::filesystem;

namespace {

// The folder as the palettes found in it are named: as given, unless that
// has no name of its own ("." or "dir/"), then where it is.
std::string folderAsNamed(const std::string& given) {
  const fs::path path = pathFromUtf8(given);
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return genericUtf8FromPath(fs::canonical(path));
  return genericUtf8FromPath(path);
}

// A page that sends the browser on to `address`. The browser is handed
// this file, never the address: a command line is open to every user of
// the machine, the file to its owner alone.
std::string forwardingPage(const std::string& address) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
         "<meta name=\"referrer\" content=\"no-referrer\">"
         "<meta http-equiv=\"refresh\" content=\"0;url=" + address + "\">"
         "<title>uakm view</title></head>\n<body><a href=\"" + address + "\">Open the viewer</a></body></html>\n";
}

// The program that opens the page instead of the desktop's own, if the
// user named one.
std::optional<std::string> browserProgram() {
  const char* program = std::getenv("UAKM_BROWSER");
  if (program == nullptr || *program == '\0') return std::nullopt;
  return std::string(program);
}

// Kept for the viewer's life, so the browser can read the file whenever it
// gets to it; removed when the viewer ends.
std::unique_ptr<platform::PrivateFolder> openBrowser(const std::string& address) {
  std::string error;
  std::unique_ptr<platform::PrivateFolder> folder = platform::PrivateFolder::create("uakm-view-", error);
  std::optional<fs::path> page;
  if (folder) page = folder->write("open-viewer.html", forwardingPage(address), error);
  if (!page) {
    console().err("could not write the page that opens the viewer: " + error + "; open the address above");
  } else if (!platform::openInBrowser(*page, browserProgram())) {
    console().err("no browser could be started: open this address in one:");
    console().err(address);
  }
  return folder;
}

}  // namespace

int runView(const ViewOptions& options) {
  std::error_code error;
  if (!fs::is_directory(pathFromUtf8(options.folder), error)) {
    console().err(options.folder + ": not a folder");
    return 1;
  }
  std::optional<HttpServer> server;
  try {
    server.emplace(options.port);
  } catch (const boost::system::system_error& failure) {
    console().err("cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " + failure.code().message());
    return 1;
  }
  RequestGuard guard(newToken(), server->port());
  const std::string address =
      "http://127.0.0.1:" + std::to_string(server->port()) + "/?token=" + guard.token();
  ViewerApp app(folderAsNamed(options.folder), std::move(guard), [&server] { server->stop(); });
  console().out("viewing " + utf8FromPath(app.folder().canonical) + " at");
  console().out(address);
  console().out("(Ctrl+C or the page's Quit ends it)");
  const std::unique_ptr<platform::PrivateFolder> forwarding = options.openBrowser ? openBrowser(address) : nullptr;
  server->run([&app](const Request& request) { return app.handle(request); });
  return 0;
}

}  // namespace uakm::viewer
