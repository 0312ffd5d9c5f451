/*
 * Finds the palettes among the given paths and lists them, either as one JSON array of objects or
 * as one line per palette followed by a count. Read errors go to standard error before any
 * listing, and they alone decide the exit status.
 */
#include "uakm/commands/palette_listing.h"

#include "uakm/commands/input_json.h"
#include "uakm/console/console_output.h"
#include "uakm/console/wording.h"
#include "uakm/files/palette_search.h"

namespace uakm {

namespace {

// The form as JSON names it.
std::string_view formKey(pictures::PaletteForm form) {
  // Any form other than jasc and gimp falls through to "vga".
  switch (form) {
    case pictures::PaletteForm::jasc: return "jasc";
    case pictures::PaletteForm::gimp: return "gimp";
    default: break;
  }
  return "vga";
}

nlohmann::json paletteJson(const FoundPalette& palette) {
  // An absent member or offset becomes JSON null rather than being left out, so every object
  // carries the same five keys.
  return {
      {"where", palette.where},
      {"member", palette.member.empty() ? nlohmann::json(nullptr) : nlohmann::json(palette.member)},
      {"offset", palette.offset ? nlohmann::json(*palette.offset) : nlohmann::json(nullptr)},
      {"form", formKey(palette.form)},
      {"colours", palette.distinctColours},
  };
}

}  // namespace

int listPalettes(const ReadOptions& options) {
  const PaletteSearch search = searchPalettes(options.paths);
  for (const std::string& error : search.errors) console().err(error);
  if (options.json) {
    nlohmann::json array = nlohmann::json::array();
    for (const FoundPalette& palette : search.palettes) array.push_back(paletteJson(palette));
    console().out(jsonText(array));
  } else {
    for (const FoundPalette& palette : search.palettes) {
      console().out(palette.where + ": " + std::string(pictures::paletteFormName(palette.form)) + ", " +
                    counted(palette.distinctColours, "distinct colour"));
    }
    console().out(counted(search.palettes.size(), "palette") + " found");
  }
  // Palettes found alongside an error do not make the run succeed: the status is 1 whenever any
  // error was printed.
  return search.errors.empty() ? 0 : 1;
}

}  // namespace uakm
