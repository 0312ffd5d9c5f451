/*
 * Registers uakm's subcommands on a CLI11 app. Each one binds its options into a heap object held
 * by a shared_ptr, which the option lambdas, the bindings and the parse callback all share, so the
 * options outlive the registering call. CLI11 fills those options while it parses. Then the
 * callback of the subcommand that was named checks how its options combine and stores a closure in
 * `chosen`. The caller runs that closure after parsing, so the run starts only once the whole
 * command line has parsed. list and verify take their options from addReadingCommand.
 */
#include "uakm/cli/subcommands.h"

#include <memory>

#include "uakm/cli/command_options.h"
#include "uakm/cli/usage_errors.h"
#include "uakm/commands/commands.h"
#include "uakm/cli/view_command.h"

namespace uakm {

namespace {

// Only records values into `options`, which must outlive parsing; in addUnpackCommand it lives
// behind the shared_ptr the callback keeps. Turning --width or --palette into --pictures happens
// later, in the unpack callback.
void addPictureOptions(CLI::App& command, UnpackOptions& options) {
  addPicturesFlag(command, options.pictures,
                  "Also write each DBE file's picture as an indexed PNG beside its RAW file");
  // numberFrom rejects anything outside 1..kWidestPicture before the lambda runs, so a stored
  // width is never 0.
  command
      .add_option_function<std::uint32_t>(
          "--width", [&options](std::uint32_t width) { options.width = width; },
          "Width of every picture, in pixels (implies --pictures; default: the DBE header's, else a guess)")
      ->type_name("N")
      ->check(numberFrom(1, kWidestPicture));
  // The text is stored as given, a file name or "grey"; the lambda reads no file while parsing.
  command
      .add_option_function<std::string>(
          "--palette", [&options](const std::string& file) { options.paletteFile = file; },
          "Palette of every picture: 768 bytes of RGB (6-bit VGA too), JASC-PAL, GIMP .gpl, a PNG with a palette, "
          "or grey (implies --pictures; default: the palette found nearest to each picture among the inputs, else "
          "grey)")
      ->type_name("FILE|grey");
}

}  // namespace

// list and verify differ only in their names, descriptions, run functions and the showsPictures
// flag, which only list sets.
void addListCommand(CLI::App& app, CommandRun& chosen) {
  addReadingCommand(app, chosen, "list", "Show the members of each file, without unpacking them", runList,
                    /*showsPictures=*/true);
}

void addVerifyCommand(CLI::App& app, CommandRun& chosen) {
  addReadingCommand(app, chosen, "verify",
                    "Read and decode every file in memory and report each problem; writes nothing",
                    runVerify);
}

void addUnpackCommand(CLI::App& app, CommandRun& chosen) {
  // Heap-held so the flag bindings, the picture lambdas and the callback below still point at live
  // options after this function returns.
  auto options = std::make_shared<UnpackOptions>();
  CLI::App* command = app.add_subcommand("unpack", "Unpack every recognised file into plain files");
  addOutputFolderOption(*command, options->outputFolder);
  addJobsOption(*command, options->jobs);
  addForceOption(*command, options->force, "Replace files that exist already under DIR");
  command->add_flag("--discard-edits", options->discardEdits,
                    "With --force: throw away the files edited since the last unpack instead of refusing them");
  addFormatOption(*command, options->format);
  addPictureOptions(*command, *options);
  addPathsArgument(*command, options->paths);
  // Runs only when "unpack" is the command parsed. It does no work itself: it leaves the run in
  // `chosen`.
  command->callback([options, &chosen] {
    // Either of them is asked for only for the pictures.
    options->pictures = options->pictures || options->width || options->paletteFile;
    // Captures the shared_ptr by value, so the stored run keeps the options alive after the
    // registering frame is gone.
    chosen = [options] { return runUnpack(*options); };
  });
}

void addPackCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<PackOptions>();
  CLI::App* command = app.add_subcommand("pack", "Rebuild the files recorded in DIR's manifest from their members");
  command->add_option("-C,--directory", options->outputFolder, "Output folder (default: the working folder)")
      ->type_name("OUT");
  addJobsOption(*command, options->jobs);
  addForceOption(*command, options->force, "Replace files that exist already under OUT");
  command->add_flag("--nearest", options->nearest,
                    "Give colours of an edited picture that are in no palette entry the nearest entry's colour");
  command->add_flag("--changed", options->changedOnly,
                    "Write only the files rebuilt from edits, leaving out those that would come back as they were");
  // The empty type name makes usageLine show the option's own name, "DIR", in the usage line.
  command->add_option("DIR", options->unpackedFolder, "The folder that unpack wrote, holding uakm-manifest.json")
      ->type_name("")
      ->required();
  command->add_option("INPUT", options->inputs, "Rebuild only these inputs, by their recorded paths")
      ->type_name("");
  // pack needs no cross-option checks, so its callback only stores the run.
  command->callback([options, &chosen] { chosen = [options] { return runPack(*options); }; });
}

void addPictureCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<PictureOptions>();
  CLI::App* command =
      app.add_subcommand("picture", "Lay out pictures that unpack --pictures wrote again, each on its own");
  command
      ->add_option_function<std::uint32_t>(
          "--width", [options](std::uint32_t width) { options->choice.width = width; }, "The picture's width, in pixels")
      ->type_name("N")
      ->check(numberFrom(1, kWidestPicture));
  // The text is parsed into a PaletteChoice at parse time, so whatever fromText does with bad text
  // happens during parsing.
  command
      ->add_option_function<std::string>(
          "--palette",
          [options](const std::string& text) { options->choice.palette = PaletteChoice::fromText(text); },
          "Its palette: a palette FILE, grey, or found:WHERE as `uakm list --palettes` shows it")
      ->type_name("FILE|grey|found:WHERE");
  command->add_flag("--keep-edit", options->keepEdit,
                    "After a change cut short: keep the edit of the PNG in place, and its earlier layout");
  command->add_option("PNG", options->pngs, "Pictures in a folder that unpack --pictures wrote")
      ->type_name("")
      ->required();
  // Allows exactly two shapes: --keep-edit alone, or a new layout given by --width, --palette or
  // both.
  command->callback([options, &chosen] {
    // A layout is asked for when either choice was set by its option.
    const bool layout = options->choice.width || options->choice.palette;
    // For example, `picture --keep-edit --width 320 a.png` is refused here with a validation
    // error.
    if (options->keepEdit && layout) throw CLI::ValidationError("picture", "--keep-edit takes no --width or --palette");
    // Neither mode was given. The message points to the list options that show the sizes and
    // palettes found.
    if (!options->keepEdit && !layout) {
      throw CLI::ValidationError(
          "give --width N, --palette FILE|grey|found:WHERE, or both (uakm list --pictures GAME shows the "
          "sizes found, uakm list --palettes GAME the palettes)");
    }
    chosen = [options] { return runPicture(*options); };
  });
}

void addViewCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<viewer::ViewOptions>();
  CLI::App* command = app.add_subcommand(
      "view", "Show FOLDER (a game folder or one that unpack wrote) in the browser, served on 127.0.0.1 "
              "until Ctrl+C or the page's Quit");
  // The check rejects 0, so the default 0 (a free port) arises only when --port is left out.
  command->add_option("--port", options->port, "Port to serve on (default: a free one)")
      ->type_name("N")
      ->check(numberFrom(1, 65535));
  // The function form clears openBrowser whenever the flag appears; the count it is passed is
  // ignored.
  command->add_flag("--no-browser", [options](std::int64_t) { options->openBrowser = false; },
                    "Only print the page's address; open no browser");
  command->add_option("FOLDER", options->folder, "The folder to show")->type_name("")->required();
  command->callback([options, &chosen] { chosen = [options] { return viewer::runView(*options); }; });
}

// Matches through CLI11's check_name, so a word counts if any registered subcommand accepts it as
// its name.
bool isCommandName(const CLI::App& app, const std::string& name) {
  const auto named = app.get_subcommands([&](const CLI::App* command) { return command->check_name(name); });
  return !named.empty();
}

}  // namespace uakm
