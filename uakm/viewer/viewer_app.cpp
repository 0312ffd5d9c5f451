#include "uakm/viewer/viewer_app.h"

#include <charconv>
#include <variant>

#include "uakm/commands/folder_view.h"
#include "uakm/files/palette_loading.h"
#include "uakm/manifest/manifest_error.h"
#include "uakm/pictures/picture_size.h"
#include "uakm/viewer/folder_changes.h"
#include "uakm/viewer/folder_path.h"
#include "uakm/viewer/page_files.h"
#include "uakm/viewer/responses.h"

namespace uakm::viewer {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

namespace {

std::optional<std::string_view> field(const Request& request, std::string_view name) {
  const auto found = request.find(boost::beast::string_view(name.data(), name.size()));
  if (found == request.end()) return std::nullopt;
  return std::string_view(found->value().data(), found->value().size());
}

std::optional<std::string_view> queryValue(const RequestTarget& target, const std::string& name) {
  const auto found = target.query.find(name);
  if (found == target.query.end()) return std::nullopt;
  return found->second;
}

RequestFacts factsOf(const Request& request, const std::optional<RequestTarget>& target) {
  RequestFacts facts;
  facts.method = std::string_view(request.method_string().data(), request.method_string().size());
  facts.host = field(request, "Host").value_or("");
  facts.origin = field(request, "Origin");
  facts.tokenHeader = field(request, kTokenHeader);
  facts.cookie = field(request, "Cookie");
  if (target) facts.queryToken = queryValue(*target, "token");
  return facts;
}

// A member's index: decimal digits only, nothing that could overflow.
std::optional<std::size_t> memberIndex(std::string_view text) {
  std::size_t index = 0;
  if (text.empty() || text.size() > 9) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return index;
}

}  // namespace

ViewerApp::ViewerApp(const fs::path& folder, RequestGuard guard, std::function<void()> quit)
    : folder_(fs::canonical(folder)), guard_(std::move(guard)), quit_(std::move(quit)) {}

// What a refused request's page says: the one way in.
constexpr const char* kForbiddenPage =
    "forbidden: this page opens only from the address that uakm view printed, with its token; "
    "open that address in this browser";

Response ViewerApp::handle(const Request& request) {
  const std::string_view rawTarget(request.target().data(), request.target().size());
  const std::optional<RequestTarget> target = parseRequestTarget(rawTarget);
  const Verdict verdict = guard_.check(factsOf(request, target));
  if (!verdict.allowed()) return textResponse(verdict.status, verdict.status == 403 ? kForbiddenPage : "not allowed");
  if (!target) return textResponse(400, "bad request target");
  Response response = request.method() == http::verb::post ? post(*target, request) : get(*target);
  return response;
}

Response ViewerApp::get(const RequestTarget& target) {
  if (target.route == "/api/outline") return outline();
  if (target.route == "/api/bytes") return bytes(target);
  if (target.route == "/api/palettes") return jsonResponse(200, palettes_.findIn(folder_));
  if (target.route == "/api/candidates") return candidates(target);
  if (target.route == "/") {
    Response page = pageFile("/index.html");
    // The page's own files and requests then carry the token without it
    // being written into each address.
    page.set(http::field::set_cookie, guard_.tokenCookie());
    return page;
  }
  return pageFile(target.route);
}

Response ViewerApp::post(const RequestTarget& target, const Request& request) {
  if (target.route == "/api/quit") {
    quit_();
    return jsonResponse(200, {{"quitting", true}});
  }
  if (target.route == "/api/palette-file") return paletteFile(target, request.body());
  if (target.route == "/api/keep" || target.route == "/api/unpack") return change(target, request.body());
  return errorResponse(404, "no such request");
}

Response ViewerApp::pageFile(const std::string& route) const {
  for (const PageFile& file : pageFiles()) {
    if (route.size() == file.name.size() + 1 && route.substr(1) == file.name) {
      return bytesResponse(std::string(file.content), contentTypeOf(file.name));
    }
  }
  return textResponse(404, "not found");
}

Response ViewerApp::outline() const {
  try {
    return jsonResponse(200, isUnpackedFolder(folder_) ? unpackedFolderOutline(folder_) : gameFolderOutline(folder_));
  } catch (const ManifestError& error) {
    return errorResponse(500, error.what());
  }
}

namespace {

// The bytes a request's "path" and "member" name, or the answer that refuses them.
std::variant<Bytes, Response> requestedBytes(const fs::path& folder, const RequestTarget& target) {
  const std::optional<std::string_view> path = queryValue(target, "path");
  if (!path) return errorResponse(400, "no path");
  const CheckedPath checked = checkRequestedPath(*path);
  if (!checked.path) return errorResponse(400, checked.refusal);
  std::optional<std::size_t> member;
  if (const std::optional<std::string_view> text = queryValue(target, "member")) {
    member = memberIndex(*text);
    if (!member) return errorResponse(400, "bad member index");
  }
  const std::optional<fs::path> file = resolveInFolder(folder, *path);
  std::error_code error;
  if (!file || !fs::is_regular_file(*file, error)) return errorResponse(404, "no such file in the folder");
  ViewedBytes viewed = viewedBytes(*file, member);
  if (!viewed.bytes) return errorResponse(422, viewed.error);
  return std::move(*viewed.bytes);
}

}  // namespace

Response ViewerApp::bytes(const RequestTarget& target) const {
  auto found = requestedBytes(folder_, target);
  if (Response* refusal = std::get_if<Response>(&found)) return std::move(*refusal);
  const Bytes& bytes = std::get<Bytes>(found);
  return bytesResponse(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
}

// The widths the guess weighs for these bytes, best first, with their scores.
Response ViewerApp::candidates(const RequestTarget& target) const {
  constexpr std::size_t kCandidatesShown = 8;
  auto found = requestedBytes(folder_, target);
  if (Response* refusal = std::get_if<Response>(&found)) return std::move(*refusal);
  nlohmann::json candidates = nlohmann::json::array();
  for (const pictures::WidthCandidate& candidate : pictures::widthCandidates(std::get<Bytes>(found), kCandidatesShown)) {
    candidates.push_back({{"width", candidate.width}, {"score", candidate.score}});
  }
  return jsonResponse(200, {{"candidates", std::move(candidates)}});
}

Response ViewerApp::paletteFile(const RequestTarget& target, const std::string& body) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  const PaletteChoices::Picked picked = palettes_.addPicked(std::string(queryValue(target, "name").value_or("")), bytes);
  if (!picked.index) return errorResponse(422, picked.error);
  return jsonResponse(200, {{"index", *picked.index}, {"palette", picked.palette}});
}

Response ViewerApp::change(const RequestTarget& target, const std::string& body) {
  const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return errorResponse(400, "not a JSON object");
  const ChangeAnswer answer =
      target.route == "/api/keep" ? keepPicture(folder_, request, palettes_) : unpackBeside(folder_, request, palettes_);
  return jsonResponse(answer.status, answer.body);
}

}  // namespace uakm::viewer
