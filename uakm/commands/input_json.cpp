#include "uakm/commands/input_json.h"

#include "uakm/manifest/describe_input.h"
#include "uakm/manifest/name_fields.h"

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
  // A path is bytes, and need not be UTF-8: such a one is shown readably,
  // with its bytes beside it.
  return withNamesAsText(array).dump(2);
}

}  // namespace uakm
