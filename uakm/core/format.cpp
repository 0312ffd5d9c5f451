/*
 * Keeps each format's facts in one table, searched in order; names, titles and articles all come
 * from it.
 */
#include "uakm/core/format.h"

#include <array>

namespace uakm {

namespace {

struct FormatFacts {
  Format format;
  std::string_view name;
  std::string_view title;
  std::string_view article;
};

constexpr std::array<FormatFacts, 5> kFacts{{
    {Format::entryArchive, "entry", "entry archive", "an"},
    {Format::ap, "ap", "AP archive", "an"},
    {Format::dbe, "dbe", "DBE file", "a"},
    {Format::stream, "stream", "code stream", "a"},
    {Format::palette, "palette", "palette file", "a"},
}};

const FormatFacts& factsOf(Format format) {
  for (const FormatFacts& facts : kFacts) {
    if (facts.format == format) return facts;
  }
  // A value not in the table falls back to the last entry, the palette file.
  return kFacts.back();
}

}  // namespace

std::string_view formatName(Format format) { return factsOf(format).name; }

std::optional<Format> formatFromName(std::string_view name) {
  for (const FormatFacts& facts : kFacts) {
    // The name must match exactly, case included; an unknown name gives nothing.
    if (facts.name == name) return facts.format;
  }
  return std::nullopt;
}

std::vector<std::string> formatNames() {
  std::vector<std::string> names;
  for (const FormatFacts& facts : kFacts) names.emplace_back(facts.name);
  return names;
}

std::string_view formatTitle(Format format) { return factsOf(format).title; }

std::string formatTitleWithArticle(Format format) {
  return std::string(factsOf(format).article) + " " + std::string(factsOf(format).title);
}

bool holdsOneMember(Format format) {
  return format == Format::dbe || format == Format::stream || format == Format::palette;
}

std::optional<bool> everyMemberCompressed(Format format) {
  if (format == Format::entryArchive) return std::nullopt;
  // dbe and stream give true, palette gives false, and ap gives false because it holds more than
  // one member.
  return format != Format::palette && holdsOneMember(format);
}

bool membersHaveNames(Format format) { return format == Format::entryArchive; }

}  // namespace uakm
