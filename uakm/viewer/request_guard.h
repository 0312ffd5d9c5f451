// Who may talk to the viewer: only the page it handed out, on this machine.
// Every request names the host the server listens on (no other name, so a
// page elsewhere cannot reach it by rebinding its own name to 127.0.0.1)
// and carries the secret token; a request that changes anything is a POST
// with the token in a header of its own and an Origin of this server, which
// a page of another origin cannot send.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uakm::viewer {

inline constexpr std::string_view kTokenHeader = "X-Uakm-Token";

struct RequestFacts {
  std::string_view method;
  std::string_view host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> tokenHeader;
  std::optional<std::string_view> cookie;      // the Cookie header, whole
  std::optional<std::string_view> queryToken;  // ?token=
};

struct Verdict {
  int status = 200;    // 200 allowed, else 403 or 405
  std::string reason;  // for the log, when refused
  bool allowed() const { return status == 200; }
};

class RequestGuard {
 public:
  RequestGuard(std::string token, unsigned short port);

  Verdict check(const RequestFacts& request) const;

  // The Set-Cookie value that lets the page's own links carry the token.
  std::string tokenCookie() const;
  const std::string& token() const { return token_; }

 private:
  bool isOwnHost(std::string_view host) const;
  bool isOwnOrigin(std::string_view origin) const;
  bool matchesToken(std::optional<std::string_view> given) const;
  std::optional<std::string_view> cookieToken(std::string_view cookies) const;

  std::string token_;
  std::string port_;
  std::string cookieName_;
};

// 32 random bytes as 64 hexadecimal digits.
std::string newToken();

}  // namespace uakm::viewer
