#pragma once
// A scratch file for the disk-structure tests, with raw access to its bytes so that
// tests can check exact images and damage files on purpose.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/SandboxFileTest.h"

namespace ol::test {

class DiskFileTest : public plat::test::SandboxFileTest {
 public:
  const char* Path() const { return path_.c_str(); }
  std::vector<uint8_t> Bytes() const { return FileBytes(); }
  int32_t Int32At(size_t offset) const;
  void PutInt32At(size_t offset, int32_t value) const;
  void PutBytes(size_t offset, const std::vector<uint8_t>& bytes) const;
  void WriteFile(const std::vector<uint8_t>& bytes) const { WriteFileBytes(bytes); }
};

std::vector<uint8_t> LittleEndian(std::initializer_list<int32_t> values);

}  // namespace ol::test
