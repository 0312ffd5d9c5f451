#include "uakm/viewer/http_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <list>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>

#include "platform/heap_trim.h"
#include "platform/socket_handle.h"
#include "uakm/utilities/thread_objects.h"

namespace uakm::viewer {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Long enough for a slow disk, short enough that an idle or dribbling
// connection does not hold the server.
constexpr std::chrono::seconds kRequestTime{30};
// When the system has no file handle left for a new connection and no
// connection can make way: retried after this pause, never at once.
constexpr std::chrono::milliseconds kAcceptPause{100};
constexpr int kWorkers = 2;
// When the handles run out, the cap drops this far below the connections
// open then, leaving handles for the files their requests read.
constexpr std::size_t kSpareHandles = 8;
constexpr std::size_t kFewestConnections = 4;

Response plainFailure(http::status status, const std::string& why) {
  Response response{status, 11};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = why + "\n";
  response.keep_alive(false);
  response.prepare_payload();
  return response;
}

bool endsTheConnection(const beast::error_code& error) {
  return error == http::error::end_of_stream || error == beast::error::timeout ||
         error == asio::error::connection_reset || error == asio::error::eof ||
         error == asio::error::operation_aborted;
}

bool outOfHandles(const beast::error_code& error) {
  return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
         error == boost::system::errc::too_many_files_open_in_system ||
         error == boost::system::errc::not_enough_memory;
}

class Session;

// Everything here is touched by the thread that runs `context` alone; the
// workers only hand their answers back to it.
struct ServerCore {
  asio::io_context context{1};
  tcp::acceptor acceptor{context};
  asio::steady_timer acceptPause{context};
  RequestHandler handler;
  bool stopping = false;
  std::list<std::weak_ptr<Session>> sessions;  // oldest first
  std::size_t mostConnections = kMostConnections;
  // After `context`, so that it goes first: a worker's answer is always
  // handed to a living context.
  asio::thread_pool workers{kWorkers};

  void accept();
  void admit(tcp::socket socket);
  void forgetClosed();
  bool makeWay();
  bool makeRoom();
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, ServerCore& server) : stream_(std::move(socket)), server_(server) {}

  void start() { readRequest(); }

  bool waitingForRequest() const { return open_ && waiting_; }
  bool isOpen() const { return open_; }

  void close() {
    if (!open_) return;
    open_ = false;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

 private:
  void readRequest() {
    waiting_ = true;
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    stream_.expires_after(kRequestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
  }

  void onRead(beast::error_code error) {
    waiting_ = false;
    if (!open_ || endsTheConnection(error)) return close();
    if (error) return send(plainFailure(http::status::bad_request, error.message()));
    const Request request = parser_->release();
    parser_.reset();
    // A large body leaves no large buffer behind for the connection's life.
    buffer_.shrink_to_fit();
    keepAlive_ = request.keep_alive();
    Handling handling = handle(request);
    if (!handling.slowWork) return send(std::move(handling.answer));
    stream_.expires_never();
    asio::post(server_.workers, [self = shared_from_this(), work = std::move(handling.slowWork)] {
      auto answer = std::make_shared<Answer>(run(work));
      // What the work built on the way (a whole folder's outline, a
      // worker's code tables) is not kept for the server's life: the pool's
      // threads end without a chance to release their objects.
      releaseThreadObjects();
      platform::returnFreedMemory();
      asio::post(self->server_.context, [self, answer] { self->send(std::move(*answer)); });
    });
  }

  Handling handle(const Request& request) {
    try {
      return server_.handler(request);
    } catch (const std::exception& failure) {
      return {plainFailure(http::status::internal_server_error, failure.what()), {}};
    }
  }

  static Answer run(const std::function<Answer()>& work) {
    try {
      return work();
    } catch (const std::exception& failure) {
      return plainFailure(http::status::internal_server_error, failure.what());
    }
  }

  void send(Answer answer) {
    if (!open_) return;
    answer_ = std::move(answer);
    if (answer_->file) return write(*answer_->file);
    write(answer_->response);
  }

  template <class Message>
  void write(Message& message) {
    message.keep_alive(message.keep_alive() && keepAlive_);
    const bool again = message.keep_alive();
    stream_.expires_after(kRequestTime);
    http::async_write(stream_, message, [self = shared_from_this(), again](beast::error_code error, std::size_t) {
      self->answer_.reset();
      // Quit's own answer has gone out: nothing else is served.
      if (self->server_.stopping) return self->server_.context.stop();
      if (error || !again) return self->close();
      self->readRequest();
    });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<Answer> answer_;
  bool keepAlive_ = false;
  bool waiting_ = false;
  bool open_ = true;
  ServerCore& server_;
};

void ServerCore::accept() {
  acceptor.async_accept(context, [this](beast::error_code error, tcp::socket socket) {
    if (stopping || error == asio::error::operation_aborted) return;
    if (!error) {
      admit(std::move(socket));
      return accept();
    }
    // Out of file handles: connections that wait for a request give theirs
    // back. When none can, wait for one to end rather than retry at once.
    if (outOfHandles(error) && makeRoom()) return accept();
    acceptPause.expires_after(kAcceptPause);
    acceptPause.async_wait([this](beast::error_code) {
      if (!stopping) accept();
    });
  });
}

void ServerCore::admit(tcp::socket socket) {
  platform::keepFromChildren(static_cast<std::uintptr_t>(socket.native_handle()));
  forgetClosed();
  if (sessions.size() >= mostConnections && !makeWay()) {
    beast::error_code ignored;
    socket.close(ignored);
    return;
  }
  auto session = std::make_shared<Session>(std::move(socket), *this);
  sessions.push_back(session);
  session->start();
}

void ServerCore::forgetClosed() {
  std::erase_if(sessions, [](const std::weak_ptr<Session>& weak) {
    const std::shared_ptr<Session> session = weak.lock();
    return !session || !session->isOpen();
  });
}

// Closes the oldest connection that waits for a request; false when every
// one is busy with a request.
bool ServerCore::makeWay() {
  for (auto at = sessions.begin(); at != sessions.end(); ++at) {
    const std::shared_ptr<Session> session = at->lock();
    if (session && session->waitingForRequest()) {
      session->close();
      sessions.erase(at);
      return true;
    }
  }
  return false;
}

}  // namespace

struct HttpServer::State : ServerCore {};

// Lowers the cap below the connections open now and closes waiting ones
// down to it; false when none could be closed.
bool ServerCore::makeRoom() {
  forgetClosed();
  mostConnections = std::max(kFewestConnections, sessions.size() > kSpareHandles ? sessions.size() - kSpareHandles : 0);
  bool freed = false;
  while (sessions.size() > mostConnections && makeWay()) freed = true;
  return freed || makeWay();
}

HttpServer::HttpServer(unsigned short port) : state_(std::make_unique<State>()) {
  const tcp::endpoint endpoint{asio::ip::make_address_v4("127.0.0.1"), port};
  state_->acceptor.open(endpoint.protocol());
  const auto listener = static_cast<std::uintptr_t>(state_->acceptor.native_handle());
  platform::keepFromChildren(listener);
  platform::claimPortAlone(listener);
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::port() const { return state_->acceptor.local_endpoint().port(); }

void HttpServer::run(RequestHandler handler) {
  state_->handler = std::move(handler);
  asio::signal_set signals(state_->context, SIGINT, SIGTERM);
  signals.async_wait([this](beast::error_code error, int) {
    if (!error) state_->context.stop();
  });
  state_->accept();
  state_->context.run();
  // The port is free as soon as the server ends, whatever work is left.
  beast::error_code ignored;
  state_->acceptor.close(ignored);
  for (const std::weak_ptr<Session>& weak : state_->sessions) {
    if (const std::shared_ptr<Session> session = weak.lock()) session->close();
  }
  // Work under way ends before the handler it uses goes; work not begun
  // is dropped.
  state_->workers.stop();
  state_->workers.join();
}

void HttpServer::stop() { state_->stopping = true; }

}  // namespace uakm::viewer
