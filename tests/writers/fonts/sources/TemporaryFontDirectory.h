/*
 * Creates a directory named after the running test, registers it with the platform layer as the
 * place where fonts are looked up, and lets the test write files into it.
 */
#pragma once
// A font directory of the test's own on the host, made the machine's font directory for
// the test's lifetime and removed afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/GdiControl.h"

namespace writers::fonts::test {

class TemporaryFontDirectory {
 public:
  TemporaryFontDirectory() {
    // current_test_info is null outside a running test, so an object of this class cannot be made
    // at namespace scope.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = std::filesystem::temp_directory_path() /
                 ("z410-fonts-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(std::random_device{}()));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    plat::SetFontDirectory(directory_.string());
  }
  ~TemporaryFontDirectory() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  // Two owners would remove the same directory.
  TemporaryFontDirectory(const TemporaryFontDirectory&) = delete;
  TemporaryFontDirectory& operator=(const TemporaryFontDirectory&) = delete;

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(directory_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::filesystem::path& Path() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

}  // namespace writers::fonts::test
