#include "uakm/viewer/http_server.h"

#include <chrono>
#include <csignal>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>

namespace uakm::viewer {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Long enough for a slow disk, short enough that an idle or dribbling
// connection does not hold the server.
constexpr std::chrono::seconds kRequestTime{30};

Response badRequest(const std::string& why) {
  Response response{http::status::bad_request, 11};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = why + "\n";
  response.keep_alive(false);
  response.prepare_payload();
  return response;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const RequestHandler& handler, const bool& stopping, asio::io_context& context)
      : stream_(std::move(socket)), handler_(handler), stopping_(stopping), context_(context) {}

  void start() { readRequest(); }

 private:
  void readRequest() {
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    stream_.expires_after(kRequestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
  }

  void onRead(beast::error_code error) {
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::connection_reset || error == asio::error::eof) {
      return close();
    }
    if (error) return send(badRequest(error.message()));
    Response response = answer(parser_->get());
    send(std::move(response));
  }

  Response answer(const Request& request) {
    try {
      Response response = handler_(request);
      response.keep_alive(response.keep_alive() && request.keep_alive());
      return response;
    } catch (const std::exception& failure) {
      Response response{http::status::internal_server_error, 11};
      response.body() = std::string(failure.what()) + "\n";
      response.keep_alive(false);
      response.prepare_payload();
      return response;
    }
  }

  void send(Response response) {
    response_ = std::move(response);
    stream_.expires_after(kRequestTime);
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      // Quit's own answer has gone out: nothing else is served.
      if (self->stopping_) return self->context_.stop();
      if (error || !self->response_.keep_alive()) return self->close();
      self->readRequest();
    });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Response response_;
  const RequestHandler& handler_;
  const bool& stopping_;
  asio::io_context& context_;
};

}  // namespace

struct HttpServer::State {
  asio::io_context context{1};
  tcp::acceptor acceptor{context};
  RequestHandler handler;
  bool stopping = false;

  void accept() {
    acceptor.async_accept(asio::make_strand(context), [this](beast::error_code error, tcp::socket socket) {
      if (stopping) return;
      if (!error) std::make_shared<Session>(std::move(socket), handler, stopping, context)->start();
      accept();
    });
  }
};

HttpServer::HttpServer(unsigned short port) : state_(std::make_unique<State>()) {
  const tcp::endpoint endpoint{asio::ip::make_address_v4("127.0.0.1"), port};
  state_->acceptor.open(endpoint.protocol());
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
}

void HttpServer::stop() { state_->stopping = true; }

}  // namespace uakm::viewer
