/*
 * Names a file on drive C: after the running suite and test, and reads or writes it whole through
 * plat::fopen. SetUp must run first, as it sets the path_ both helpers use.
 */
#include "support/SandboxFileTest.h"

#include <cstdio>

#include "platform/files/CRuntimeFiles.h"

namespace plat::test {

void SandboxFileTest::SetUp() {
  WorldTest::SetUp();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterised tests have '/' in their names, a separator in Windows paths.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  path_ = "C:\\" + name + ".bin";
}

std::vector<uint8_t> SandboxFileTest::FileBytes() const {
  std::vector<uint8_t> bytes;
  FILE* in = plat::fopen(path_.c_str(), "rb");
  // A file that cannot be opened reads the same as an empty one.
  if (!in) return bytes;
  // An int holds EOF apart from the byte 0xFF.
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  return bytes;
}

void SandboxFileTest::WriteFileBytes(const std::vector<uint8_t>& bytes) const {
  FILE* out = plat::fopen(path_.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

}  // namespace plat::test
