// The viewer's answers, each with the headers that keep the page to itself:
// no caching, no sniffing, no referrer (the address holds the token), and a
// content policy that lets it load only its own files.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "uakm/viewer/http_server.h"

namespace uakm::viewer {

Response textResponse(int status, std::string_view text);
Response jsonResponse(int status, const nlohmann::json& json);
// {"error": why}
Response errorResponse(int status, const std::string& why);
Response bytesResponse(std::string body, std::string_view contentType);
// The bytes of the file at `path` (UTF-8), sent in pieces as the
// connection takes them; nothing, with `error`, when it cannot be opened.
std::unique_ptr<FileResponse> fileResponse(const std::string& path, boost::beast::error_code& error);

// "text/html; charset=utf-8" for "index.html", and so on.
std::string_view contentTypeOf(std::string_view fileName);

}  // namespace uakm::viewer
