#include "uakm/viewer/request_guard.h"

#include <random>

#include "uakm/utilities/ascii_text.h"

namespace uakm::viewer {

namespace {

// Takes as long whatever the first differing byte, so the time of a refusal
// tells nothing of the token.
bool equalInConstantTime(std::string_view a, std::string_view b) {
  // A length difference is answered at once, so only the token's length, never its content, can
  // show in the timing.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // OR-ing each byte pair's XOR goes on past the first difference; any bit left set means the
  // strings differ.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// The port is kept as text, so the host and origin checks compare whole strings, and the cookie
// name comes out as e.g. uakm_token_8123.
RequestGuard::RequestGuard(std::string token, unsigned short port)
    : token_(std::move(token)), port_(std::to_string(port)), cookieName_("uakm_token_" + port_) {}

Verdict RequestGuard::check(const RequestFacts& request) const {
  // The Host check comes first, so a foreign Host gets 403 before the method or token is looked
  // at.
  if (!isOwnHost(request.host)) return {403, "foreign Host"};
  const bool post = request.method == "POST";
  if (post) {
    // For a POST the token counts only from its header: a token in the query or the cookie does
    // not let a POST through.
    if (!matchesToken(request.tokenHeader)) return {403, "POST without the token header"};
    if (!request.origin || !isOwnOrigin(*request.origin)) return {403, "POST from another origin"};
    return {};
  }
  // Any of the three places will do for other methods; the cookie's value is picked out of the
  // whole Cookie header by cookieToken.
  const bool tokenGiven = matchesToken(request.tokenHeader) || matchesToken(request.queryToken) ||
                          (request.cookie && matchesToken(cookieToken(*request.cookie)));
  if (!tokenGiven) return {403, "no token"};
  // The method is checked after the token, so a PUT without the token gets 403, not 405.
  if (request.method != "GET") return {405, "method not allowed"};
  return {};
}

std::string RequestGuard::tokenCookie() const {
  // HttpOnly keeps the page's scripts from reading the cookie, and SameSite=Strict keeps pages of
  // other sites from having it sent.
  return cookieName_ + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict";
}

bool RequestGuard::isOwnHost(std::string_view host) const {
  const std::string lower = lowerAscii(host);
  // Lowercased first, so "LocalHost:8123" passes; a Host without the port, or with another port,
  // does not.
  return lower == "127.0.0.1:" + port_ || lower == "localhost:" + port_;
}

bool RequestGuard::isOwnOrigin(std::string_view origin) const {
  const std::string lower = lowerAscii(origin);
  return lower == "http://127.0.0.1:" + port_ || lower == "http://localhost:" + port_;
}

bool RequestGuard::matchesToken(std::optional<std::string_view> given) const {
  return given && equalInConstantTime(*given, token_);
}

std::optional<std::string_view> RequestGuard::cookieToken(std::string_view cookies) const {
  while (!cookies.empty()) {
    const std::size_t end = cookies.find(';');
    const std::string_view pair = trimmed(cookies.substr(0, end));
    const std::size_t equals = pair.find('=');
    // Each ';'-separated pair is trimmed of spaces and its name compared exactly; the first pair
    // with this port's name wins, e.g. "other=1; uakm_token_8123=T" gives T.
    if (equals != std::string_view::npos && pair.substr(0, equals) == cookieName_) return pair.substr(equals + 1);
    if (end == std::string_view::npos) break;
    cookies.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::string newToken() {
  std::random_device source;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) {
    // Only the low byte of each draw is used, giving two hexadecimal digits per round, so 32
    // rounds make 64 digits.
    const unsigned value = source() & 0xFF;
    token += kDigits[value >> 4];
    token += kDigits[value & 0xF];
  }
  return token;
}

}  // namespace uakm::viewer
