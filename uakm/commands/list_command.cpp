// uakm list: what each file holds, without unpacking it.
#include <cstdio>

#include "uakm/cli/command_options.h"
#include "uakm/cli/subcommands.h"
#include "uakm/commands/commands.h"
#include "uakm/commands/input_json.h"
#include "uakm/console/console_output.h"
#include "uakm/console/wording.h"
#include "uakm/files/input_reading.h"
#include "uakm/utilities/latin1_text.h"
#include "uakm/utilities/parallel_runner.h"

namespace uakm {

namespace {

struct ListedFile {
  ReadInput input;
  std::vector<std::uint64_t> unpackedSizes;  // the contents themselves are not kept
};

ListedFile listFile(const InputFile& file, std::optional<Format> forced) {
  ListedFile listed{readInput(file, forced), {}};
  for (Member& member : listed.input.image.members) {
    listed.unpackedSizes.push_back(member.content.size());
    Bytes().swap(member.content);
  }
  return listed;
}

std::string row(const char* index, const std::string& name, const std::string& offset,
                const std::string& stored, const char* compressed, const std::string& unpacked) {
  char text[256];
  std::snprintf(text, sizeof text, "  %5s  %-17s %12s %12s  %-10s %12s", index, name.c_str(), offset.c_str(),
                stored.c_str(), compressed, unpacked.c_str());
  return text;
}

void printTable(const InputFile& file, const ListedFile& listed) {
  const FileImage& image = listed.input.image;
  const std::size_t count = image.members.size();
  console().out(file.shownPath + ": " + formatTitle(image.format) + ", " + counted(count, "member") + ", " +
                counted(listed.input.size, "byte"));
  console().out(row("#", "name", "offset", "stored", "compressed", "unpacked"));
  for (std::size_t i = 0; i < count; ++i) {
    const Member& member = image.members[i];
    std::string line = row(std::to_string(i + 1).c_str(), member.name.empty() ? "-" : latin1ToUtf8(member.name),
                           std::to_string(member.dataOffset), std::to_string(member.storedLength),
                           member.compressed ? "yes" : "no", std::to_string(listed.unpackedSizes[i]));
    console().out(member.damaged ? line + "  damaged" : line);
  }
}

nlohmann::json membersJson(const ListedFile& listed) {
  nlohmann::json members = nlohmann::json::array();
  const std::vector<Member>& all = listed.input.image.members;
  for (std::size_t i = 0; i < all.size(); ++i) {
    members.push_back({
        {"index", i + 1},
        {"name", latin1ToUtf8(all[i].name)},
        {"offset", all[i].dataOffset},
        {"storedLength", all[i].storedLength},
        {"compressed", all[i].compressed},
        {"unpackedSize", listed.unpackedSizes[i]},
        {"damaged", all[i].damaged},
    });
  }
  return members;
}

struct ListTotals {
  std::size_t files = 0;
  std::size_t members = 0;
  std::size_t notRecognised = 0;
  bool failed = false;
};

class Lister {
 public:
  explicit Lister(const ReadOptions& options) : options_(options), inputs_(collectInputs(options.paths)) {}

  int run() {
    for (const std::string& error : inputs_.errors) console().err(error);
    totals_.failed = !inputs_.errors.empty();
    runInParallelInOrder<ListedFile>(
        inputs_.files.size(), 0,
        [&](std::size_t index) { return listFile(inputs_.files[index], options_.format); },
        [&](ListedFile& listed) { report(inputs_.files[reported_++], listed); });
    if (options_.json) {
      console().out(jsonText(json_));
    } else {
      console().out(counted(totals_.files, "file") + ", " + counted(totals_.members, "member") + "; " +
                    std::to_string(totals_.notRecognised) + " not recognised");
    }
    return totals_.failed ? 1 : 0;
  }

 private:
  void report(const InputFile& file, const ListedFile& listed) {
    if (listed.input.state == ReadInput::State::read) {
      ++totals_.files;
      totals_.members += listed.input.image.members.size();
      if (!options_.json) return printTable(file, listed);
      nlohmann::json object = fileJson(file.shownPath, listed.input);
      object["members"] = membersJson(listed);
      return json_.push_back(std::move(object));
    }
    const bool unreadable = listed.input.state == ReadInput::State::unreadable;
    if (!unreadable) ++totals_.notRecognised;
    if (!unreadable && !file.named) return;
    const std::string error = unreadable ? "cannot be read: " + listed.input.error : "not recognised";
    totals_.failed = true;
    console().err(file.shownPath + ": " + error);
    if (options_.json) json_.push_back(failedFileJson(file.shownPath, error));
  }

  const ReadOptions& options_;
  const InputList inputs_;
  std::size_t reported_ = 0;
  ListTotals totals_;
  nlohmann::json json_ = nlohmann::json::array();
};

}  // namespace

int runList(const ReadOptions& options) { return Lister(options).run(); }

void addListCommand(CLI::App& app, CommandRun& chosen) {
  addReadingCommand(app, chosen, "list", "Show the members of each file, without unpacking them", runList);
}

}  // namespace uakm
