#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace murkle {
namespace {

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages) {
  reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
  return TRUE;
}

// The build stores lzw in the executable's resource section as Windows
// programs keep their resources: type EXEFILE, name LZW_EXE, in Czech alone.
TEST(EmbeddedLzw, IsAnExeFileResourceInCzech) {
  std::vector<WORD> languages;
  ::EnumResourceLanguagesW(nullptr, L"EXEFILE", L"LZW_EXE", CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
  ASSERT_EQ(languages, std::vector<WORD>{MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT)});
  EXPECT_EQ(languages.front(), 1029);
  EXPECT_TRUE(::FindResourceExW(nullptr, L"EXEFILE", L"lzw_exe", 1029));
}

}  // namespace
}  // namespace murkle
