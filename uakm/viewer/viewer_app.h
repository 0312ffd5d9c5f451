// What the viewer answers: the page's files, the folder's outline and
// bytes, and the few requests that change anything. Every request passes
// the guard first; a path in a request is resolved inside the folder, and
// every file shown goes by the same rule for links. Slow answers are handed
// to the server's workers, so this is safe to call from several threads.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>

#include "uakm/viewer/http_server.h"
#include "uakm/viewer/palette_choices.h"
#include "uakm/viewer/request_guard.h"
#include "uakm/viewer/request_target.h"
#include "uakm/viewer/work_progress.h"

namespace uakm::viewer {

class ViewerApp {
 public:
  // `folder` as the command line named it (UTF-8). `quit` is called for the
  // page's Quit, after which the server stops.
  ViewerApp(const std::string& folder, RequestGuard guard, std::function<void()> quit);

  Handling handle(const Request& request);

  ViewedFolder folder() const;

 private:
  Handling get(const RequestTarget& target);
  Handling post(const RequestTarget& target, const Request& request);
  Response pageFile(const std::string& route) const;
  Answer outline() const;
  Handling bytes(const RequestTarget& target) const;
  Answer candidates(const RequestTarget& target) const;
  Answer paletteFile(const std::string& body);
  Answer change(const RequestTarget& target, const std::string& body);

  mutable std::mutex mutex_;  // guards folder_
  ViewedFolder folder_;
  std::mutex changing_;  // one change of the folder at a time
  RequestGuard guard_;
  std::function<void()> quit_;
  PaletteChoices palettes_;
  WorkProgress progress_;  // of the change under way
};

}  // namespace uakm::viewer
