/*
 * Tests runHiddenAndWait on POSIX with small shell scripts written into the working test folder:
 * the parameters it passes, its silenced streams, waiting, signal statuses and refusals.
 */
#include "process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public InTestFolderAsWorkingFolder {
 protected:
  // Writes a shebang line, the body and a final newline, then sets the given permissions.
  static void writeScript(const std::string& name, const std::string& body, fs::perms mode) {
    std::ofstream(name, std::ios::binary) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(name, mode);
  }
};

// Owner may read, write and execute; group and others may read and execute.
constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;

TEST_F(ProcessTest, RunsAProgramOfTheWorkingFolderUnseenAndWaitsForItsStatus) {
  std::ofstream("temp1") << "input";
  // Exit 10 means the parameters arrived wrong, exit 11 that a standard stream was not /dev/null
  // (checked through /proc); only a full run exits 42.
  writeScript("tool.exe",
              "[ \"$#:$1:$2:$3\" = \"3:d:temp1:temp2\" ] || exit 10\n"
              "for fd in 0 1 2; do\n"
              "  [ \"$(readlink /proc/$$/fd/$fd)\" = /dev/null ] || exit 11\n"
              "done\n"
              "sleep 0.2\n"
              "cp temp1 temp2 && exit 42",
              kExecutable);
  const IoResult<int> run = runHiddenAndWait("tool.exe", {"d", "temp1", "temp2"});
  ASSERT_TRUE(run.status.ok()) << run.status.code;
  EXPECT_EQ(run.value, 42);
  // The script sleeps before copying, so temp2 exists only if the call waited for the end.
  EXPECT_TRUE(fs::exists("temp2")) << "the program has finished when the call returns";
}

TEST_F(ProcessTest, AProgramEndedByASignalGivesAnExitStatusAbove128) {
  writeScript("tool.exe", "kill -TERM $$", kExecutable);
  // The script signals itself with SIGTERM, so 128 + 15 = 143 is expected.
  EXPECT_EQ(runHiddenAndWait("tool.exe", {}).value, 128 + 15);
}

TEST_F(ProcessTest, ProgramsThatCannotBeStartedGiveTheRefusal) {
  // Owner read and write only, so starting it is refused with kAccessDenied.
  writeScript("not_executable.exe", "exit 0", fs::perms::owner_read | fs::perms::owner_write);
  const struct {
    const char* program;
    int code;
  } cases[] = {{"missing.exe", kFileNotFound}, {"not_executable.exe", kAccessDenied}};
  for (const auto& [program, code] : cases) {
    const IoResult<int> run = runHiddenAndWait(program, {});
    EXPECT_EQ(run.status.code, code) << program;
    // Both refusals must name the program as given and carry the system's error number.
    EXPECT_EQ(run.status.fileName, program);
    EXPECT_NE(run.status.systemError, 0) << program;
  }
}

}  // namespace
}  // namespace platform
