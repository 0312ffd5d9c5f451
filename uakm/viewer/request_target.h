// A request's target, "/route?name=value&...", taken apart. The route is
// matched as it stands, so it must hold no percent escapes at all: an
// encoded slash or dot never reaches a route. Query values are decoded.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace uakm::viewer {

struct RequestTarget {
  std::string route;                          // "/api/bytes"
  std::map<std::string, std::string> query;   // decoded; a name given twice is refused
};

// Nothing for a target that does not begin with "/", whose route holds
// anything but letters, digits, "/", "-", "_" and ".", or whose query has a
// bad escape or a name given twice.
std::optional<RequestTarget> parseRequestTarget(std::string_view target);

// "%XX" escapes and "+" for a space; nothing for a bad escape.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace uakm::viewer
