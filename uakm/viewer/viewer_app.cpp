/*
 * Answers the viewer page's requests for one folder. handle parses the target and lets
 * RequestGuard judge the Host, Origin, token header, Cookie and query token, then routes a GET or
 * a POST. Each route either answers at once or hands back work that makes the answer later:
 * reading the folder, decoding members through a cache keyed by file size and write time,
 * searching palettes, or making a change. mutex_ guards the viewed folder, the kept walk and the
 * palette search, and changing_ lets only one change run at a time.
 */
#include "uakm/viewer/viewer_app.h"

#include <charconv>
#include <variant>

#include "uakm/commands/folder_stamp.h"
#include "uakm/commands/folder_view.h"
#include "uakm/viewer/folder_changes.h"
#include "uakm/viewer/folder_path.h"
#include "uakm/viewer/page_files.h"
#include "uakm/viewer/responses.h"
#include "uakm/utilities/name_bytes.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm::viewer {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

namespace {

// A header that is absent comes back as none, so the guard can tell a missing Origin or token from
// one that is present.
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
  // Without a parsed target there is no query token, so such a request passes only with the token
  // in its header or cookie, and handle then answers it with 400.
  if (target) facts.queryToken = queryValue(*target, "token");
  return facts;
}

// A member's index: decimal digits only, nothing that could overflow.
std::optional<std::size_t> memberIndex(std::string_view text) {
  std::size_t index = 0;
  // More than nine digits is refused before parsing, so the value is at most 999,999,999 and
  // cannot overflow; "12a" is refused because from_chars stops before the end.
  if (text.empty() || text.size() > 9) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return index;
}

// The path a request names: "pathBytes" as hex (a name that is not UTF-8
// travels so), else "path".
std::variant<std::string, Response> requestedPath(const RequestTarget& target) {
  // pathBytes wins when both it and path are given.
  if (const std::optional<std::string_view> hex = queryValue(target, "pathBytes")) {
    std::optional<std::string> bytes = bytesFromHex(*hex);
    if (!bytes) return errorResponse(400, "pathBytes is not hexadecimal digits");
    return std::move(*bytes);
  }
  const std::optional<std::string_view> path = queryValue(target, "path");
  if (!path) return errorResponse(400, "no path");
  return std::string(*path);
}

struct RequestedFile {
  fs::path file;
  std::optional<std::size_t> member;
};

// The file a request's path names inside the folder, and the member it
// asks for, or the answer that refuses them.
std::variant<RequestedFile, Response> requestedFile(const fs::path& folder, const RequestTarget& target) {
  auto path = requestedPath(target);
  if (Response* refusal = std::get_if<Response>(&path)) return std::move(*refusal);
  // The path is checked before the member index and before the folder is touched, so a refused
  // path answers 400 whatever else is wrong.
  const CheckedPath checked = checkRequestedPath(std::get<std::string>(path));
  if (!checked.path) return errorResponse(400, checked.refusal);
  std::optional<std::size_t> member;
  if (const std::optional<std::string_view> text = queryValue(target, "member")) {
    member = memberIndex(*text);
    if (!member) return errorResponse(400, "bad member index");
  }
  const std::optional<fs::path> file = resolveInFolder(folder, *checked.path);
  std::error_code error;
  // A path that does not resolve inside the folder, or names something other than a regular file
  // such as a folder, gets the same 404.
  if (!file || !fs::is_regular_file(*file, error)) return errorResponse(404, "no such file in the folder");
  return RequestedFile{*file, member};
}

// The outline is sent in pages of this many files: the first arrives
// before the rest are looked at.
constexpr std::size_t kOutlinePage = 200;
// Members decoded lately, kept for their next ask, to this many bytes.
constexpr std::size_t kKeptMemberBytes = 32u << 20;

// A missing "from" means the first page; one that is present but bad gives none, which the outline
// route answers with 400.
std::optional<std::size_t> fromQuery(const RequestTarget& target) {
  const std::optional<std::string_view> text = queryValue(target, "from");
  return text ? memberIndex(*text) : std::optional<std::size_t>(0);
}

// An answer given at once, with no work left to run.
Handling now(Answer answer) { return {std::move(answer), {}}; }

// A default Response as a placeholder, together with the work that will make the real answer.
Handling later(std::function<Answer()> work) { return {Response{}, std::move(work)}; }

}  // namespace

// fs::canonical throws when the folder cannot be resolved; the palette search is only prepared
// here, not run.
ViewerApp::ViewerApp(const std::string& folder, RequestGuard guard, std::function<void()> quit)
    : folder_{folder, fs::canonical(pathFromUtf8(folder))},
      guard_(std::move(guard)),
      quit_(std::move(quit)),
      members_(kKeptMemberBytes) {
  searchPalettesAgain();
}

// Searched when first asked for (the page asks beside the outline's first
// page), then kept: a search reads every file.
void ViewerApp::searchPalettesAgain() {
  // Deferred, so findIn runs in the first thread that calls get on found_, and every later get
  // returns that same result; the search itself calls folder(), which takes mutex_.
  found_ = std::async(std::launch::deferred, [this] { return palettes_.findIn(folder()); }).share();
}

// What a refused request's page says: the one way in.
constexpr const char* kForbiddenPage =
    "forbidden: this page opens only from the address that uakm view printed, with its token; "
    "open that address in this browser";

ViewedFolder ViewerApp::folder() const {
  // A copy is returned under the lock, because change may replace folder_ from another thread.
  const std::lock_guard lock(mutex_);
  return folder_;
}

Handling ViewerApp::handle(const Request& request) {
  const std::string_view rawTarget(request.target().data(), request.target().size());
  // The target is parsed before the guard runs so that a query token can be found, and the guard
  // runs even when parsing fails.
  const std::optional<RequestTarget> target = parseRequestTarget(rawTarget);
  const Verdict verdict = guard_.check(factsOf(request, target));
  if (!verdict.allowed()) {
    // Only a 403 gets the page explaining the way in; a 405 gets a short text.
    return now(textResponse(verdict.status, verdict.status == 403 ? kForbiddenPage : "not allowed"));
  }
  if (!target) return now(textResponse(400, "bad request target"));
  // The guard has let through only GET and POST, so anything that is not a POST here is a GET.
  return request.method() == http::verb::post ? post(*target, request) : get(*target);
}

Handling ViewerApp::get(const RequestTarget& target) {
  if (target.route == "/api/outline") {
    const std::optional<std::size_t> from = fromQuery(target);
    if (!from) return now(errorResponse(400, "bad from"));
    // from is captured by value because the work runs after handle has returned.
    return later([this, from = *from] { return outline(from); });
  }
  if (target.route == "/api/bytes") return bytes(target);
  if (target.route == "/api/members") return later([this, target] { return members(target); });
  if (target.route == "/api/picture") return later([this, target] { return picture(target); });
  if (target.route == "/api/palettes") return later([this] { return palettesFound(); });
  if (target.route == "/api/candidates") return later([this, target] { return candidates(target); });
  if (target.route == "/api/stamp") {
    // Only files=1 asks for each file's stamp; any other value, or none, does not.
    return later([this, eachFile = queryValue(target, "files") == "1"] {
      return Answer(jsonResponse(200, folderStamp(folder().canonical, eachFile)));
    });
  }
  // Progress is answered at once from the WorkProgress that change reports into.
  if (target.route == "/api/progress") return now(jsonResponse(200, progress_.json()));
  if (target.route == "/") {
    Response page = pageFile("/index.html");
    // The page's own files and requests then carry the token without it
    // being written into each address.
    page.set(http::field::set_cookie, guard_.tokenCookie());
    return now(std::move(page));
  }
  // Any other route is looked up among the page's own files, or answered 404.
  return now(pageFile(target.route));
}

Handling ViewerApp::post(const RequestTarget& target, const Request& request) {
  if (target.route == "/api/quit") {
    // The server is told to stop before this answer is returned.
    quit_();
    return now(jsonResponse(200, {{"quitting", true}}));
  }
  if (target.route == "/api/palette-file") {
    // The body is copied into the work, which runs after the request is gone.
    return later([this, body = request.body()] { return paletteFile(body); });
  }
  if (target.route == "/api/keep" || target.route == "/api/keep-palette" || target.route == "/api/unpack" ||
      target.route == "/api/pack") {
    return later([this, target, body = request.body()] { return change(target, body); });
  }
  return now(errorResponse(404, "no such request"));
}

Response ViewerApp::pageFile(const std::string& route) const {
  for (const PageFile& file : pageFiles()) {
    // The route must be "/" followed by a file's whole name, e.g. "/app.js" for app.js; a part of
    // a name does not match.
    if (route.size() == file.name.size() + 1 && route.substr(1) == file.name) {
      return bytesResponse(std::string(file.content), contentTypeOf(file.name));
    }
  }
  return textResponse(404, "not found");
}

// The folder's files from `from` on: a page of a game folder's at a glance,
// "next" the page after it; an unpacked folder's whole, as its manifest
// tells what each file is.
Answer ViewerApp::outline(std::size_t from) {
  const ViewedFolder viewed = folder();
  // Only files that staysInFolder places within the canonical folder are shown.
  const FileFilter shown = [&viewed](const fs::path& file) { return staysInFolder(viewed.canonical, file).has_value(); };
  if (isUnpackedFolder(viewed.canonical)) {
    // An unpacked folder's outline is one page, so only from 0 is accepted and next is always
    // null.
    if (from != 0) return errorResponse(400, "an unpacked folder's outline is one page");
    FolderOutline outline = unpackedOutline(viewed.canonical, shown);
    if (!outline.outline) return errorResponse(500, outline.error);
    (*outline.outline)["next"] = nullptr;
    return jsonResponse(200, *outline.outline);
  }
  std::vector<fs::path> files = walked(from);
  const std::size_t total = files.size();
  // For example, 450 walked files with from 200 give end 400 and next 400, and from 400 gives end
  // 450 and next null; total counts files that are not shown too, so a page may hold fewer than
  // 200.
  const std::size_t end = std::min(total, from + kOutlinePage);
  // The counter numbers the walked files in order, so each index is a position in the whole walk,
  // not in what is left.
  std::erase_if(files, [&, at = std::size_t{0}](const fs::path& file) mutable {
    const std::size_t index = at++;
    return index < from || index >= end || !shown(file);
  });
  nlohmann::json page = gameFolderGlance(viewed.canonical, files);
  page["next"] = end < total ? nlohmann::json(end) : nlohmann::json(nullptr);
  return jsonResponse(200, page);
}

// The walk of the folder: again for the first page, as the folder may have
// changed, and kept for the pages after it.
std::vector<fs::path> ViewerApp::walked(std::size_t from) {
  // The canonical folder is copied out first, so the walk runs without mutex_ held.
  const fs::path canonical = folder().canonical;
  bool walkedBefore = false;
  {
    const std::lock_guard lock(mutex_);
    walkedBefore = !walked_.empty();
  }
  // A first page always walks again; a later page walks only if nothing is kept, so an empty
  // folder, whose walk keeps nothing, is walked afresh each time.
  if (from == 0 || !walkedBefore) {
    // filesUnder runs outside the lock, so two first pages at once both walk, and whichever stores
    // last is kept.
    std::vector<fs::path> files = filesUnder(canonical);
    const std::lock_guard lock(mutex_);
    walked_ = files;
    return files;
  }
  const std::lock_guard lock(mutex_);
  return walked_;
}

// One file's members, read when its node is opened.
Answer ViewerApp::members(const RequestTarget& target) const {
  // The path as the request gave it goes into the answer, beside the file it resolves to.
  auto path = requestedPath(target);
  if (Response* refusal = std::get_if<Response>(&path)) return std::move(*refusal);
  auto found = requestedFile(folder().canonical, target);
  if (Response* refusal = std::get_if<Response>(&found)) return std::move(*refusal);
  return jsonResponse(200, fileMembersJson(std::get<RequestedFile>(found).file, std::get<std::string>(path)));
}

namespace {

// A member as unpack would write it, decoded once and kept for a while.
std::variant<std::shared_ptr<const CachedMember>, Response> decoded(MemberCache& cache, const RequestedFile& requested) {
  // No member named means member 0.
  const std::size_t member = requested.member.value_or(0);
  std::error_code error;
  const std::uintmax_t size = fs::file_size(requested.file, error);
  const auto changed = fs::last_write_time(requested.file, error).time_since_epoch().count();
  if (error) return errorResponse(422, "cannot be read: " + error.message());
  // The key holds the file's size and write time, so a file changed since it was cached gets a new
  // key and misses the cache.
  const std::string key = MemberCache::keyOf(utf8FromPath(requested.file), member, size, changed);
  // The cached member is shared through shared_ptr, so it stays valid for this answer even if the
  // cache lets it go.
  if (std::shared_ptr<const CachedMember> kept = cache.find(key)) return kept;
  ViewedMember viewed = viewedMember(requested.file, member);
  // A member that cannot be decoded gets 422 and nothing is kept, so the next ask tries again.
  if (!viewed.bytes) return errorResponse(422, viewed.error);
  auto kept = std::make_shared<const CachedMember>(CachedMember{std::move(*viewed.bytes), std::move(viewed.picture)});
  cache.keep(key, kept);
  return kept;
}

}  // namespace

// The bytes of a member (0 when none is named), with what its picture is in
// a header of the answer: a card's one request.
Answer ViewerApp::picture(const RequestTarget& target) {
  auto found = requestedFile(folder().canonical, target);
  if (Response* refusal = std::get_if<Response>(&found)) return std::move(*refusal);
  auto member = decoded(members_, std::get<RequestedFile>(found));
  if (Response* refusal = std::get_if<Response>(&member)) return std::move(*refusal);
  const CachedMember& kept = *std::get<std::shared_ptr<const CachedMember>>(member);
  Response response = bytesResponse(std::string(kept.bytes.begin(), kept.bytes.end()), "application/octet-stream");
  // The picture's description travels in a header so one response carries both bytes and
  // description; it is "null" when there is none.
  response.set(kPictureHeader, kept.picture ? kept.picture->dump() : "null");
  return response;
}

Handling ViewerApp::bytes(const RequestTarget& target) {
  auto found = requestedFile(folder().canonical, target);
  if (Response* refusal = std::get_if<Response>(&found)) return now(std::move(*refusal));
  const RequestedFile requested = std::get<RequestedFile>(found);
  // A whole file is streamed from disk at once; only a member, which must be decoded, is left to
  // later work.
  if (requested.member) {
    // A member is decoded from its archive: work for a worker.
    return later([this, requested] {
      auto member = decoded(members_, requested);
      if (Response* refusal = std::get_if<Response>(&member)) return Answer(std::move(*refusal));
      const Bytes& bytes = std::get<std::shared_ptr<const CachedMember>>(member)->bytes;
      return Answer(bytesResponse(std::string(bytes.begin(), bytes.end()), "application/octet-stream"));
    });
  }
  boost::beast::error_code error;
  std::unique_ptr<FileResponse> file = fileResponse(utf8FromPath(requested.file), error);
  if (!file) return now(errorResponse(422, "cannot be read: " + error.message()));
  return now(std::move(file));
}

// The widths the guess weighs for these bytes, best first, with their scores.
Answer ViewerApp::candidates(const RequestTarget& target) {
  constexpr std::size_t kCandidatesShown = 8;
  auto found = requestedFile(folder().canonical, target);
  if (Response* refusal = std::get_if<Response>(&found)) return std::move(*refusal);
  const RequestedFile& requested = std::get<RequestedFile>(found);
  // Without a member, the file's own bytes are read afresh and the member cache is not used.
  if (!requested.member) {
    ViewedBytes viewed = viewedBytes(requested.file, std::nullopt);
    if (!viewed.bytes) return errorResponse(422, viewed.error);
    return jsonResponse(200, widthCandidatesJson(*viewed.bytes, kCandidatesShown));
  }
  auto member = decoded(members_, requested);
  if (Response* refusal = std::get_if<Response>(&member)) return std::move(*refusal);
  return jsonResponse(200,
                      widthCandidatesJson(std::get<std::shared_ptr<const CachedMember>>(member)->bytes, kCandidatesShown));
}

Answer ViewerApp::palettesFound() {
  std::shared_future<nlohmann::json> found;
  {
    const std::lock_guard lock(mutex_);
    // Only the future is copied under the lock, and get runs outside it, because the deferred
    // search takes mutex_ itself through folder().
    found = found_;
  }
  return jsonResponse(200, found.get());
}

Answer ViewerApp::paletteFile(const std::string& body) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  const PaletteChoices::Picked picked = palettes_.addPicked(bytes);
  // A refused file gets 422 with the reason addPicked gave.
  if (!picked.index) return errorResponse(422, picked.error);
  return jsonResponse(200, {{"index", *picked.index}, {"palette", picked.palette}});
}

Answer ViewerApp::change(const RequestTarget& target, const std::string& body) {
  // Parsed without exceptions, so bad JSON becomes a discarded value instead of throwing.
  const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return errorResponse(400, "not a JSON object");
  // changing_ lets one change run at a time, while reads go on taking only mutex_.
  const std::lock_guard changing(changing_);
  ViewedFolder viewed = folder();
  // Progress is recorded under the route's last part, e.g. "keep-palette" for /api/keep-palette,
  // for as long as under lives.
  WorkProgress::Under under(progress_, target.route.substr(std::string_view("/api/").size()));
  ProgressCount* const progress = &under.count();
  // post sends only the four change routes here, so the last branch is /api/unpack.
  const ChangeAnswer answer = target.route == "/api/keep"           ? keepPicture(viewed.canonical, request, palettes_)
                              : target.route == "/api/keep-palette" ? keepPalette(viewed.canonical, request, palettes_)
                              : target.route == "/api/pack"         ? packBeside(viewed.canonical, request, progress)
                                                                    : unpackBeside(viewed, request, palettes_, progress);
  {
    const std::lock_guard lock(mutex_);
    // viewed, as the change left it, becomes the folder, and the palette search is reset under the
    // same lock, so no ask sees the new folder paired with the old search.
    folder_ = viewed;
    // The folder changed (or may have): its palettes are searched again
    // when next asked for.
    searchPalettesAgain();
  }
  // The change's own status is passed on; the folder and the search are reset even when the change
  // failed.
  return jsonResponse(answer.status, answer.body);
}

}  // namespace uakm::viewer
