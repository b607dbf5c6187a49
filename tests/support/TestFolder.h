#pragma once

#include <filesystem>
#include <string>

namespace test {

// A fresh, empty host folder for the running test: `prefix`, the process, the suite and the
// test name, with the '/' of a parameterized test's name made '-' so the folder is one level
// that the test's own remove takes whole. Test programs of other builds may run the same
// test at once, hence the process.
[[nodiscard]] std::filesystem::path FreshTestFolder(const std::string& prefix);

// Removes a test's folder whole at its end, without throwing: what cannot be removed (a
// process the test left running still writes there) fails the test, named with why.
void RemoveTestFolder(const std::filesystem::path& folder);

}  // namespace test
