/*
 * Starts the viewer for one folder. It checks the folder exists, listens on the port, makes a
 * fresh token and prints the address that carries it, then opens a browser if asked. After that it
 * serves requests through ViewerApp until the server is stopped, for example by the page's Quit.
 */
#include "uakm/viewer/view_command.h"

#include <filesystem>
#include <system_error>

#include <boost/system/system_error.hpp>

#include "platform/browser.h"
#include "uakm/console/console_output.h"
#include "uakm/utilities/utf8_path.h"
#include "uakm/viewer/http_server.h"
#include "uakm/viewer/viewer_app.h"

namespace uakm::viewer {

namespace fs = std::filesystem;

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
  // The guard and the printed address use the port the server reports, not the port that was asked
  // for.
  RequestGuard guard(newToken(), server->port());
  const std::string address =
      "http://127.0.0.1:" + std::to_string(server->port()) + "/?token=" + guard.token();
  // The quit callback stops the same server whose run serves this app's requests.
  ViewerApp app(pathFromUtf8(options.folder), std::move(guard), [&server] { server->stop(); });
  console().out("viewing " + utf8FromPath(app.folder()) + " at");
  console().out(address);
  console().out("(Ctrl+C or the page's Quit ends it)");
  if (options.openBrowser && !platform::openInBrowser(address)) {
    console().err("no browser could be started: open this address in one:");
    console().err(address);
  }
  // Blocks while serving; when run returns, the command ends with success.
  server->run([&app](const Request& request) { return app.handle(request); });
  return 0;
}

}  // namespace uakm::viewer
