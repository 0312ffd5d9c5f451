/*
 * Tests runHiddenAndWait on Windows using a copy of cmd.exe in the working folder, checking its
 * exit status, that the call waited for the end, and that programs it cannot start give refusals.
 */
#include "process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public InTestFolderAsWorkingFolder {
 protected:
  // Path of a program in the system folder; the buffer starts zeroed, so a failed lookup leaves it
  // empty.
  static fs::path systemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return fs::path(folder) / name;
  }
};

TEST_F(ProcessTest, RunsAProgramOfTheWorkingFolderAndWaitsForItsStatus) {
  // Copied under another name so the program runs from the working folder.
  fs::copy_file(systemProgram(L"cmd.exe"), "tool.exe");
  std::ofstream("temp1") << "input";
  const IoResult<int> run =
      runHiddenAndWait("tool.exe", {"/c", "type", "temp1", ">", "temp2", "&", "exit", "42"});
  ASSERT_TRUE(run.status.ok()) << run.status.code;
  EXPECT_EQ(run.value, 42);
  // temp2 holding the input shows the command had finished when the call returned.
  EXPECT_EQ(readBytes("temp2"), "input") << "the program has finished when the call returns";
}

TEST_F(ProcessTest, ProgramsThatCannotBeStartedGiveTheRefusal) {
  std::ofstream("not_a_program.exe") << "exit 0";
  // A program without a folder is looked for in the working folder alone,
  // never along the PATH.
  for (const char* program : {"missing.exe", "not_a_program.exe", "cmd.exe"}) {
    const IoResult<int> run = runHiddenAndWait(program, {"/c", "exit", "0"});
    EXPECT_FALSE(run.status.ok()) << program;
    EXPECT_EQ(run.status.fileName, program);
    EXPECT_NE(run.status.systemError, 0) << program;
  }
  // Only the missing file's refusal code is checked exactly.
  EXPECT_EQ(runHiddenAndWait("missing.exe", {}).status.code, kFileNotFound);
}

}  // namespace
}  // namespace platform
