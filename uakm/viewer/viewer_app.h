// What the viewer answers: the page's files, the folder's outline and
// bytes, and the few requests that change anything. Every request passes
// the guard first; a path in a request is resolved inside the folder, and
// every file shown goes by the same rule for links. Slow answers are handed
// to the server's workers, so this is safe to call from several threads.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "uakm/viewer/http_server.h"
#include "uakm/viewer/member_cache.h"
#include "uakm/viewer/palette_choices.h"
#include "uakm/viewer/request_guard.h"
#include "uakm/viewer/request_target.h"
#include "uakm/viewer/work_progress.h"

namespace uakm::viewer {

// The header of a picture's answer that says what the picture is:
// {"width", "height", "padding", "sizeSource", "damaged"}, or null.
inline constexpr const char* kPictureHeader = "X-Uakm-Picture";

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
  Answer outline(std::size_t from);
  std::vector<std::filesystem::path> walked(std::size_t from);
  Answer members(const RequestTarget& target) const;
  Answer picture(const RequestTarget& target);
  Handling bytes(const RequestTarget& target);
  Answer candidates(const RequestTarget& target);
  Answer palettesFound();
  void searchPalettesAgain();  // with mutex_ held, or before the server runs
  Answer paletteFile(const std::string& body);
  Answer change(const RequestTarget& target, const std::string& body);

  mutable std::mutex mutex_;  // guards folder_, walked_ and found_
  ViewedFolder folder_;
  // The files of the folder as the outline's first page found them, for
  // the pages after it.
  std::vector<std::filesystem::path> walked_;
  // The palettes found, searched once and again after a change of the
  // folder.
  std::shared_future<nlohmann::json> found_;
  std::mutex changing_;  // one change of the folder at a time
  RequestGuard guard_;
  std::function<void()> quit_;
  PaletteChoices palettes_;
  WorkProgress progress_;  // of the change under way
  MemberCache members_;
};

}  // namespace uakm::viewer
