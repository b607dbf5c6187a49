#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/WorldTest.h"

namespace plat::test {

// A fixture for code that works on one file: the file is named after the running test and
// lives on the simulated machine's C: drive; its bytes are read and written through the
// same C run-time mapping the code under test uses.
class SandboxFileTest : public WorldTest {
 protected:
  void SetUp() override;

  std::vector<uint8_t> FileBytes() const;
  void WriteFileBytes(const std::vector<uint8_t>& bytes) const;

  // A Windows path such as "C:\\<suite>_<test>.bin".
  std::string path_;
};

}  // namespace plat::test
