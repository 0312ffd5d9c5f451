// Paths between uakm's UTF-8 text and std::filesystem. A path made from a
// plain std::string takes it in the ANSI code page on Windows, which would
// garble every name outside it. A name that is not text comes through too:
// as its bytes on POSIX, as WTF-8 on Windows (see platform/wide_text.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace uakm {

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);
// With "/" between the components on every platform.
std::string genericUtf8FromPath(const std::filesystem::path& path);
// A path recorded with "/" as messages show it, with the platform's own
// separator: GAME\DATA.AP on Windows.
std::string withNativeSeparators(std::string_view genericPath);

}  // namespace uakm
