#pragma once

#include <filesystem>

namespace test {

// The build's modules seen through a host directory of this test process's own: a link to
// every module file of `buildModules`, made on first use and removed when the process
// ends. Tests mount it as a machine's module directory, so the data files and copies a test
// writes there stay with that process and never reach another test running at the same
// time over the same build.
const std::filesystem::path& PrivateModules(const std::filesystem::path& buildModules);

}  // namespace test
