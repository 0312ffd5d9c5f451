/*
 * Splits a request target into its route and its query, refusing anything odd instead of repairing
 * it. The route runs up to the first '?' and may hold only letters, digits, '/', '-', '_' and '.',
 * so no percent escape survives into it. The rest is split at '&'. Each name and value is decoded
 * by percentDecode into a map, and a repeated name refuses the whole target.
 */
#include "uakm/viewer/request_target.h"

namespace uakm::viewer {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isRouteCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
         c == '_' || c == '.';
}

bool addParameter(std::string_view pair, std::map<std::string, std::string>& query) {
  // Empty pairs, as from "a=1&&b=2" or a trailing '&', are skipped rather than refused.
  if (pair.empty()) return true;
  const std::size_t equals = pair.find('=');
  const std::optional<std::string> name = percentDecode(pair.substr(0, equals));
  // A pair without '=' is a name with an empty value: "x" gives x = "".
  const std::optional<std::string> value =
      percentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
  if (!name || !value) return false;
  // emplace leaves an existing entry in place and reports false, so a name given twice refuses the
  // whole target.
  return query.emplace(*name, *value).second;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] != '%') {
      decoded += text[i];
    } else {
      // An escape needs two characters after '%': for "%4", i is 0 and i + 2 is 2, which is not
      // below the size 2, so it is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexDigit(text[i + 1]);
      const int low = hexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // Any byte may come out of an escape: "%2f" gives '/' and "%00" a NUL byte.
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return decoded;
}

std::optional<RequestTarget> parseRequestTarget(std::string_view target) {
  if (!target.starts_with('/')) return std::nullopt;
  const std::size_t question = target.find('?');
  RequestTarget parsed;
  // With no '?', substr takes the whole target as the route.
  parsed.route = std::string(target.substr(0, question));
  for (const char c : parsed.route) {
    if (!isRouteCharacter(c)) return std::nullopt;
  }
  if (question == std::string_view::npos) return parsed;
  std::string_view rest = target.substr(question + 1);
  while (true) {
    const std::size_t amp = rest.find('&');
    if (!addParameter(rest.substr(0, amp), parsed.query)) return std::nullopt;
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return parsed;
}

}  // namespace uakm::viewer
