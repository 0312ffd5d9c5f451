/*
 * Writes a named resource of the running program into a file that is created as a program. The
 * steps are: find the resource, create the file, write it in a single call, then close it. Each
 * failure is passed to reportFailure with its own class, ending the run as the header describes. A
 * missing resource is reported before any file is created.
 */
#include "extract_res.h"

#include <cstdint>
#include <limits>

#include "platform/failure_report.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/resource.h"
#include "platform/system_error.h"

namespace murkle {

namespace {

using platform::reportFailure;

// The message names the absolute path and the reason taken from the failed status.
[[noreturn]] void ReportCreateError(const std::string& ResNewName, const platform::IoStatus& status) {
  reportFailure(platform::kFileCreateErrorClass, "Cannot create file \"" +
                                                     platform::absolutePath(ResNewName) + "\". " +
                                                     platform::failureReason(status));
}

}  // namespace

void ExtractRes(const std::string& ResType, const std::string& ResName,
                const std::string& ResNewName) {
  const auto resource = platform::findResource(ResType, ResName);
  if (!resource) reportFailure(platform::kResourceNotFoundClass, "Resource " + ResName + " not found");

  platform::IoResult<platform::File> created = platform::File::createProgram(ResNewName);
  if (!created.status.ok()) ReportCreateError(ResNewName, created.status);
  platform::File& file = created.value;

  // A program is written whole or not at all; closing can be where a full
  // disk shows.
  const bool fits = resource->size() <= std::numeric_limits<std::int32_t>::max();
  // The size check comes first because write takes an int32; a resource above 2147483647 bytes is
  // reported as a write error before anything is written. Each of the three conditions leads to
  // the same report.
  if (!fits || !file.write(resource->data(), static_cast<std::int32_t>(resource->size())).ok() ||
      !file.close().ok()) {
    reportFailure(platform::kWriteErrorClass, "Stream write error");
  }
}

}  // namespace murkle
