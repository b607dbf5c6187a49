#pragma once
// A scratch file for the disk-structure tests, with raw access to its bytes so that
// tests can check exact images and damage files on purpose.

#include <cstdint>
#include <string>
#include <vector>

#include "support/WorldTest.h"

namespace ol::test {

class DiskFileTest : public plat::test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  const char* Path() const { return path_.c_str(); }
  std::vector<uint8_t> Bytes() const;
  int32_t Int32At(size_t offset) const;
  void PutInt32At(size_t offset, int32_t value) const;
  void PutBytes(size_t offset, const std::vector<uint8_t>& bytes) const;
  void WriteFile(const std::vector<uint8_t>& bytes) const;

 private:
  std::string path_;
};

std::vector<uint8_t> LittleEndian(std::initializer_list<int32_t> values);

}  // namespace ol::test
