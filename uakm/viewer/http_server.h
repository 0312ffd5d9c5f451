// The viewer's HTTP server: Boost.Beast over Asio on one thread, listening
// on 127.0.0.1 only. It parses requests with Beast, within limits of size
// and time, and hands each whole request to a handler; a request it cannot
// parse gets 400 and the connection is closed.
#pragma once

#include <functional>
#include <memory>

#include <boost/beast/http.hpp>

namespace uakm::viewer {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;
using RequestHandler = std::function<Response(const Request&)>;

inline constexpr std::size_t kHeaderLimit = 8 * 1024;
inline constexpr std::size_t kBodyLimit = 1024 * 1024;

class HttpServer {
 public:
  // Listens on 127.0.0.1:`port`, or a free port when it is 0. Throws
  // boost::system::system_error when it cannot.
  explicit HttpServer(unsigned short port);
  ~HttpServer();

  unsigned short port() const;

  // Serves until stop() or Ctrl+C.
  void run(RequestHandler handler);
  // From a handler: its answer is sent, then run() returns.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace uakm::viewer
