#include "uakm/core/format.h"

#include <array>
#include <utility>

namespace uakm {

namespace {

constexpr std::array<std::pair<Format, std::string_view>, 4> kNames{{
    {Format::entryArchive, "entry"},
    {Format::ap, "ap"},
    {Format::dbe, "dbe"},
    {Format::stream, "stream"},
}};

}  // namespace

std::string_view formatName(Format format) {
  for (const auto& [known, name] : kNames) {
    if (known == format) return name;
  }
  return {};
}

std::optional<Format> formatFromName(std::string_view name) {
  for (const auto& [format, known] : kNames) {
    if (known == name) return format;
  }
  return std::nullopt;
}

}  // namespace uakm
