/*
 * Builds the manifest entry for one input as JSON. It holds the input's rebuild path, format,
 * sound flag, problems and layout. Each member gets one object with its name, output file, size,
 * flags, the SHA-256 of its content and its stored placement.
 */
#include "uakm/manifest/describe_input.h"

#include "uakm/core/layout_json.h"
#include "uakm/utilities/latin1_text.h"
#include "platform/sha256.h"

namespace uakm {

namespace {

nlohmann::json memberJson(const FileImage& image, const Member& member, const std::string& file) {
  nlohmann::json json;
  // Member names are converted from Latin-1 here so the JSON holds UTF-8.
  json["name"] = latin1ToUtf8(member.name);
  json["file"] = file;
  json["size"] = member.content.size();
  json["compressed"] = member.compressed;
  json["damaged"] = member.damaged;
  json["sha256"] = platform::sha256Hex(member.content);
  json["dataOffset"] = member.dataOffset;
  json["storedLength"] = member.storedLength;
  json["layout"] = memberLayoutToJson(image, member);
  return json;
}

}  // namespace

nlohmann::json problemJson(const Problem& problem) {
  nlohmann::json json;
  // The member is counted from 1 as in messages, and is null when the problem names no member.
  json["member"] = problem.member ? nlohmann::json(*problem.member + 1) : nlohmann::json(nullptr);
  json["offset"] = problem.offset;
  json["what"] = problem.what;
  return json;
}

ManifestEntry describeInput(const FileImage& image, const std::string& rebuildPath,
                            const std::vector<std::string>& memberFiles,
                            const std::vector<std::optional<PictureRecord>>& pictures) {
  nlohmann::json json;
  json["path"] = rebuildPath;
  json["format"] = formatName(image.format);
  json["sound"] = image.sound();
  json["problems"] = nlohmann::json::array();
  for (const Problem& problem : image.problems) json["problems"].push_back(problemJson(problem));
  json["layout"] = fileLayoutToJson(image);
  json["members"] = nlohmann::json::array();
  for (std::size_t i = 0; i < image.members.size(); ++i) {
    // memberFiles needs an entry for each member, or .at throws. pictures may be shorter: a member
    // past its end, or with none, gets no picture key.
    nlohmann::json member = memberJson(image, image.members[i], memberFiles.at(i));
    if (i < pictures.size() && pictures[i]) member["picture"] = pictureRecordToJson(*pictures[i]);
    json["members"].push_back(std::move(member));
  }
  return ManifestEntry{std::move(json)};
}

}  // namespace uakm
