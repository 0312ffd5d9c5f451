// The viewer's HTTP server: Boost.Beast over Asio, listening on 127.0.0.1
// only. One thread answers requests; slow work (an outline, an unpack) runs
// on a small pool of workers and its answer is sent from the first thread,
// so a small request never waits behind it. Requests are parsed with Beast
// within limits of size and time; one it cannot parse gets 400 and the
// connection is closed. Open connections are capped: at the cap, the oldest
// connection waiting for a request makes way for the new one.
#pragma once

#include <functional>
#include <memory>

#include <boost/beast/http.hpp>

namespace uakm::viewer {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;
// Sent in pieces as the connection takes them, never read whole. Held by
// pointer: its open file stays where it was opened.
using FileResponse = boost::beast::http::response<boost::beast::http::file_body>;
struct Answer {
  Answer(Response message) : response(std::move(message)) {}
  Answer(std::unique_ptr<FileResponse> message) : file(std::move(message)) {}

  Response response;  // when there is no `file`
  std::unique_ptr<FileResponse> file;
};

// What a handler makes of a request: the answer, or work that gives it and
// is too slow for the thread that answers requests.
struct Handling {
  Answer answer;
  std::function<Answer()> slowWork;
};
using RequestHandler = std::function<Handling(const Request&)>;

inline constexpr std::size_t kHeaderLimit = 8 * 1024;
inline constexpr std::size_t kBodyLimit = 1024 * 1024;
inline constexpr std::size_t kMostConnections = 64;

class HttpServer {
 public:
  // Listens on 127.0.0.1:`port`, or a free port when it is 0. Throws
  // boost::system::system_error when it cannot.
  explicit HttpServer(unsigned short port);
  ~HttpServer();

  unsigned short port() const;

  // Serves until stop() or Ctrl+C; the port is closed at once, and work
  // under way is finished before it returns.
  void run(RequestHandler handler);
  // From a handler: its answer is sent, then run() returns.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace uakm::viewer
