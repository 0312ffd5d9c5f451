// What the viewer answers: the page's files, the folder's outline and
// bytes, and the few requests that change anything. Every request passes
// the guard first; a path in a request is resolved inside the folder.
#pragma once

#include <filesystem>
#include <functional>

#include "uakm/viewer/http_server.h"
#include "uakm/viewer/palette_choices.h"
#include "uakm/viewer/request_guard.h"
#include "uakm/viewer/request_target.h"

namespace uakm::viewer {

class ViewerApp {
 public:
  // `quit` is called for the page's Quit, after which the server stops.
  ViewerApp(const std::filesystem::path& folder, RequestGuard guard, std::function<void()> quit);

  Response handle(const Request& request);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  Response get(const RequestTarget& target);
  Response post(const RequestTarget& target, const Request& request);
  Response pageFile(const std::string& route) const;
  Response outline() const;
  Response bytes(const RequestTarget& target) const;
  Response candidates(const RequestTarget& target) const;
  Response paletteFile(const RequestTarget& target, const std::string& body);
  Response change(const RequestTarget& target, const std::string& body);

  std::filesystem::path folder_;  // canonical
  RequestGuard guard_;
  std::function<void()> quit_;
  PaletteChoices palettes_;
};

}  // namespace uakm::viewer
