/*
 * Turns CLI11 parse errors and unknown command words into one line on stderr saying what is wrong,
 * followed by a usage line, and returns kUsageError. reportParseError finds the subcommand that
 * was parsed, if any. describe then maps the error's class to a message, rewriting some CLI11
 * texts by searching them. printUsageError prints the message, together with that command's
 * positional usage or the list of commands. numberFrom supplies the range checks that the number
 * options use, and showHelp writes the program's help, or one command's, to stdout.
 */
#include "uakm/cli/usage_errors.h"

#include <charconv>
#include <iostream>

#include "uakm/utilities/closest_name.h"

namespace uakm {

namespace {

// A filter that accepts every subcommand returns all the registered ones, parsed or not, in the
// app's order.
std::vector<std::string> commandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(command->get_name());
  }
  return names;
}

// For example, {"list", "pack"} gives "list, pack"; an empty list gives "".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Each option contributes its long names as "--name" and its short names as "-n"; these are the
// candidates for "did you mean".
std::vector<std::string> optionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// "uakm pack [OPTIONS] DIR [INPUT...]"
std::string usageLine(const CLI::App& command) {
  // Only positionals are appended. For pack, DIR is required and shown bare, while INPUT takes
  // several values and is optional, so it shows as "[INPUT...]".
  std::string line = "uakm " + command.get_name() + " [OPTIONS]";
  for (const CLI::Option* option : command.get_options()) {
    if (!option->get_positional()) continue;
    // The type name wins when set. The subcommands set it empty for positionals, so their own
    // names show.
    const std::string name = option->get_type_name().empty() ? option->get_name() : option->get_type_name();
    const std::string shown = name + (option->get_expected_max() > 1 ? "..." : "");
    line += " " + (option->get_required() ? shown : "[" + shown + "]");
  }
  return line;
}

// Without a filter, get_subcommands gives only the subcommands actually parsed; nullptr means no
// command word was given.
const CLI::App* chosenCommand(const CLI::App& app) {
  const auto chosen = app.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

// What a command needs when it is given nothing to work on.
std::string missingArgument(const std::string& command) {
  // Only pack, picture and view have wording of their own; every other command falls through to
  // the general line.
  if (command == "pack") return "give the folder that uakm unpack wrote (it holds uakm-manifest.json)";
  if (command == "picture") return "give one or more PNG files that uakm unpack --pictures wrote";
  if (command == "view") return "give the folder to show: a game folder, or one that uakm unpack wrote";
  return "give one or more files or folders";
}

// An argument without a leading "-" is a surplus positional. For an option, the "=value" is cut
// first, so "--widht=3" is looked up as "--widht" among this scope's options.
std::string unexpected(const CLI::App& scope, const std::string& argument) {
  if (!argument.starts_with('-')) return argument + ": one argument too many";
  const std::string name = argument.substr(0, argument.find('='));
  std::string text = "no option " + name;
  if (const auto meant = closestName(name, optionNames(scope))) text += "; did you mean " + *meant + "?";
  return text;
}

std::string describe(const CLI::App& app, const CLI::App* command, const CLI::ParseError& error) {
  // With no command parsed, the required thing is the command itself; otherwise it is reported as
  // that command's missing argument.
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    if (!command) return "give a command: " + listed(commandNames(app));
    return missingArgument(command->get_name());
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    // Rebuilds the CLI11 text: "--directory: 1 required DIR missing" becomes "--directory needs a
    // value: DIR". The 10 is the length of " required ".
    const std::string what = error.what();  // "--directory: 1 required DIR missing"
    const std::size_t colon = what.find(": ");
    const std::size_t required = what.find(" required ");
    const std::size_t missing = what.rfind(" missing");
    // If any piece is absent or out of order, the text falls through to the checks below and at
    // worst to CLI11's own message.
    if (colon != std::string::npos && required != std::string::npos && missing != std::string::npos &&
        required < missing) {
      return what.substr(0, colon) + " needs a value: " + what.substr(required + 10, missing - required - 10);
    }
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
    // " excludes " is also 10 characters, so "--a excludes --b" becomes "give --a or --b, not
    // both".
    const std::string what = error.what();  // "--a excludes --b"
    const std::size_t space = what.find(" excludes ");
    if (space != std::string::npos) {
      return "give " + what.substr(0, space) + " or " + what.substr(space + 10) + ", not both";
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    // Extras are looked for in the parsed command first, then in the app; only the first extra is
    // reported.
    const CLI::App& scope = command ? *command : app;
    std::vector<std::string> extras = scope.remaining();
    if (extras.empty()) extras = app.remaining();
    if (!extras.empty()) return unexpected(scope, extras.front());
  }
  // Any other error keeps CLI11's own wording.
  return error.what();
}

int printUsageError(const CLI::App& app, const CLI::App* command, const std::string& what) {
  // Gives the prefix "uakm pack: " when a command was parsed, and "uakm: " when none was.
  const std::string name = command ? "uakm " + command->get_name() : std::string("uakm");
  std::cerr << name << ": " << what << "\n";
  if (command) {
    std::cerr << "usage: " << usageLine(*command) << "\n"
              << "(uakm help " << command->get_name() << " lists its options)\n";
  } else {
    std::cerr << "usage: uakm COMMAND [OPTIONS] ..., where COMMAND is one of " << listed(commandNames(app)) << "\n"
              << "(uakm help COMMAND lists a command's options)\n";
  }
  std::cerr << std::flush;
  // Every usage error ends with the same status, kUsageError (2).
  return kUsageError;
}

}  // namespace

// The check passes only when all of the text is a base-10 integer within [low, high]. Text such as
// "12x", "", " 5" or "+5", or a value beyond long long, fails. For example, numberFrom(1, 65535)
// given "70000" returns "must be a number from 1 to 65535, not 70000".
CLI::Validator numberFrom(long long low, long long high) {
  const std::string range = "a number from " + std::to_string(low) + " to " + std::to_string(high);
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        long long value = 0;
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
        const bool whole = status == std::errc() && end == text.data() + text.size();
        // An empty string tells CLI11 the value passed; any other string is the error it shows.
        if (whole && value >= low && value <= high) return "";
        return "must be " + range + ", not " + text;
      },
      "");
}

int reportParseError(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* command = chosenCommand(app);
  return printUsageError(app, command, describe(app, command, error));
}

// The suggestion comes from closestName over the command names, and the program usage is printed
// because there is no command to describe.
int reportUnknownCommand(const CLI::App& app, const std::string& word) {
  std::string text = "no command " + word;
  if (const auto meant = closestName(word, commandNames(app))) text += "; did you mean " + *meant + "?";
  return printUsageError(app, nullptr, text);
}

// Only the first topic is used, and any topics after it are ignored. An unknown topic gives the
// unknown-command error and its exit status instead of help.
int showHelp(const CLI::App& app, const std::vector<std::string>& topics) {
  if (topics.empty()) {
    std::cout << app.help() << std::flush;
    return 0;
  }
  const auto named = app.get_subcommands([&](const CLI::App* command) { return command->check_name(topics.front()); });
  if (named.empty()) return reportUnknownCommand(app, topics.front());
  std::cout << named.front()->help() << std::flush;
  return 0;
}

}  // namespace uakm
