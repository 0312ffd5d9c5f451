/*
 * Registers options shared by several subcommands, each bound to a caller's variable that CLI11
 * fills during parsing. A reading command keeps its options in a shared ReadOptions. Its callback
 * runs only when that subcommand is parsed, and leaves a run function in `chosen` for the caller
 * to call after parsing.
 */
#include "uakm/cli/command_options.h"

#include <memory>

#include "uakm/cli/usage_errors.h"

namespace uakm {

void addPathsArgument(CLI::App& command, std::vector<std::string>& paths) {
  command.add_option("paths", paths, "Files, and folders to walk through with all their subfolders")
      ->type_name("FILE|FOLDER")
      ->required();
}

void addFormatOption(CLI::App& command, std::optional<Format>& format) {
  // The function sets `format` only when --format is given, so it stays empty otherwise. The
  // IsMember check refuses any name outside formatNames() during parsing.
  command
      .add_option_function<std::string>(
          "--format", [&format](const std::string& name) { format = formatFromName(name); },
          "Read the files named here as this format, whatever their content says "
          "(files found in folders are still recognised by their content)")
      ->type_name("F")
      ->check(CLI::IsMember(formatNames()));
}

void addJobsOption(CLI::App& command, unsigned& jobs) {
  command.add_option("-j,--jobs", jobs, "Files worked on at once (default: one per core)")
      ->type_name("N")
      ->check(numberFrom(1, 1024));
}

void addOutputFolderOption(CLI::App& command, std::string& folder) {
  command.add_option("-C,--directory", folder, "Output folder (default: the working folder)")
      ->type_name("DIR");
}

void addForceOption(CLI::App& command, bool& force, const std::string& what) {
  command.add_flag("--force", force, what);
}

void addPicturesFlag(CLI::App& command, bool& pictures, const std::string& what) {
  command.add_flag("--pictures", pictures, what);
}

void addReadingCommand(CLI::App& app, CommandRun& chosen, const std::string& name,
                       const std::string& description, int (*run)(const ReadOptions&), bool showsPictures) {
  // Shared, because the callback and the stored run must keep the options alive after this
  // function returns.
  auto options = std::make_shared<ReadOptions>();
  CLI::App* command = app.add_subcommand(name, description);
  command->add_flag("--json", options->json, "Print one JSON document: an array with one object per file");
  if (showsPictures) {
    addPicturesFlag(*command, options->pictures,
                    "Show the width and height of each DBE file's picture, and how they were found");
    // Looked up by name only after addPicturesFlag has registered it, so that --palettes can
    // exclude it.
    CLI::Option* pictures = command->get_option("--pictures");
    command
        ->add_flag("--palettes", options->palettes,
                   "List the palettes found among the files and their members, in place of the members "
                   "(not with --pictures)")
        ->excludes(pictures);
  }
  addFormatOption(*command, options->format);
  addPathsArgument(*command, options->paths);
  // Only the last parsed subcommand's callback sets `chosen`, and CLI11 has already filled the
  // options when it runs.
  command->callback([options, run, &chosen] { chosen = [options, run] { return run(*options); }; });
}

}  // namespace uakm
