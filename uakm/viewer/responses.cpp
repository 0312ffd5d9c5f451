/*
 * Builds the viewer's HTTP/1.1 answers, held in memory or streamed from a file. setHeaders gives
 * each one its content type, no-store caching, no sniffing, no referrer and no framing. Its
 * content policy lets scripts, styles, connections and images come only from the server itself,
 * with images also allowed from data: and blob: addresses.
 */
#include "uakm/viewer/responses.h"

namespace uakm::viewer {

namespace http = boost::beast::http;

namespace {

template <class Message>
void setHeaders(Message& response, std::string_view contentType) {
  response.set(http::field::content_type, boost::beast::string_view(contentType.data(), contentType.size()));
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Frame-Options", "DENY");
  response.set("Content-Security-Policy",
               "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
               "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
}

Response withHeaders(int status, std::string body, std::string_view contentType) {
  Response response{static_cast<http::status>(status), 11};
  setHeaders(response, contentType);
  response.body() = std::move(body);
  // Sets Content-Length from the body already in place, so the body must be set before this call.
  response.prepare_payload();
  return response;
}

}  // namespace

Response textResponse(int status, std::string_view text) {
  // A newline is added to every text answer.
  return withHeaders(status, std::string(text) + "\n", "text/plain; charset=utf-8");
}

Response jsonResponse(int status, const nlohmann::json& json) {
  // A POSIX file name is bytes, not always UTF-8.
  return withHeaders(status, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                     "application/json");
}

Response errorResponse(int status, const std::string& why) { return jsonResponse(status, {{"error", why}}); }

Response bytesResponse(std::string body, std::string_view contentType) {
  return withHeaders(200, std::move(body), contentType);
}

std::unique_ptr<FileResponse> fileResponse(const std::string& path, boost::beast::error_code& error) {
  auto response = std::make_unique<FileResponse>(http::status::ok, 11);
  // The file is opened for sequential reading; a failure leaves `error` set and returns nothing,
  // with no headers set.
  response->body().open(path.c_str(), boost::beast::file_mode::scan, error);
  if (error) return nullptr;
  setHeaders(*response, "application/octet-stream");
  response->prepare_payload();
  return response;
}

std::string_view contentTypeOf(std::string_view fileName) {
  if (fileName.ends_with(".html")) return "text/html; charset=utf-8";
  if (fileName.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (fileName.ends_with(".css")) return "text/css; charset=utf-8";
  if (fileName.ends_with(".png")) return "image/png";
  // Any other ending is sent as plain bytes, which the nosniff header keeps the browser from
  // reading as another type.
  return "application/octet-stream";
}

}  // namespace uakm::viewer
