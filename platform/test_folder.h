// For unit tests that touch files: a new folder of the test's own, removed
// after it. The name is random, so that runs side by side never meet.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace platform {

class InTestFolder : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("uakm_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
               std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  void writeBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  std::string readBytes(const std::string& name) const {
    std::ostringstream bytes;
    bytes << std::ifstream(path(name), std::ios::binary).rdbuf();
    return bytes.str();
  }

  std::filesystem::path folder_;
};

// The same, with the test's folder as the working folder while it runs.
class InTestFolderAsWorkingFolder : public InTestFolder {
 protected:
  void SetUp() override {
    InTestFolder::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    InTestFolder::TearDown();
  }

  std::filesystem::path previous_;
};

}  // namespace platform
