#include "uakm/commands/input_json.h"

#include "uakm/manifest/describe_input.h"

namespace uakm {

nlohmann::json fileJson(const std::string& path, const ReadInput& input) {
  nlohmann::json problems = nlohmann::json::array();
  for (const Problem& problem : input.image.problems) problems.push_back(problemJson(problem));
  return {
      {"path", path},
      {"format", formatName(input.image.format)},
      {"size", input.size},
      {"problems", std::move(problems)},
  };
}

nlohmann::json failedFileJson(const std::string& path, const std::string& error) {
  return {{"path", path}, {"format", nullptr}, {"error", error}};
}

nlohmann::json pictureSizeJson(const pictures::PictureSize& size) {
  return {
      {"width", size.width},
      {"height", size.height},
      {"padding", size.padding},
      {"sizeSource", pictures::sizeSourceName(size.source)},
  };
}

std::string jsonText(const nlohmann::json& array) {
  // A POSIX path is bytes, and need not be UTF-8.
  return array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace uakm
