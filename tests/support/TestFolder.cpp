/*
 * Makes and removes a host folder whose name is built from the running test's identity.
 */
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace test {

std::filesystem::path FreshTestFolder(const std::string& prefix) {
  // This is null when no test is running, so call it from a test or its fixture.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + "-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
  std::replace(name.begin(), name.end(), '/', '-');
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  // Process ids get reused, so an earlier run may have left a folder of this name.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void RemoveTestFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) ADD_FAILURE() << "the test's folder " << folder << " could not be removed: " << error.message();
}

}  // namespace test
