#include <cstdint>

#include "extension.h"
#include "resource.h"

namespace platform {

// One record per resource, laid down by the assembler source that the build
// writes for it. The linker gathers the records into one section and marks
// its ends with the __start_ and __stop_ symbols.
struct EmbeddedResource {
  const char* type;
  const char* name;
  std::uintptr_t language;
  const std::byte* begin;
  const std::byte* end;
};

}  // namespace platform

// Weak, so that a program without resources links and simply finds none.
extern "C" {
[[gnu::weak]] extern const platform::EmbeddedResource __start_uakm_resources[];
[[gnu::weak]] extern const platform::EmbeddedResource __stop_uakm_resources[];
}

namespace platform {

namespace {

bool sameName(std::string_view left, std::string_view right) {
  return upperCaseAscii(left) == upperCaseAscii(right);
}

}  // namespace

std::optional<std::span<const std::byte>> findResource(std::string_view type,
                                                       std::string_view name) {
  for (const EmbeddedResource* resource = __start_uakm_resources;
       resource != __stop_uakm_resources; ++resource) {
    if (sameName(resource->type, type) && sameName(resource->name, name)) {
      return std::span<const std::byte>(resource->begin, resource->end);
    }
  }
  return std::nullopt;
}

}  // namespace platform
