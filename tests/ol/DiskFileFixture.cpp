/*
 * Keeps one scratch file per test on the real disk and reads or patches its bytes directly. The
 * path is fixed in SetUp, and every other method opens the file afresh by that path and closes it
 * again, so no handle is held between calls. Integers are taken and written as four bytes, lowest
 * first, whatever the machine's own order.
 */
#include "DiskFileFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace ol::test {

void DiskFileTest::SetUp() {
  WorldTest::SetUp();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterised tests have '/' in their names, which would be read as a directory: "A/B_c/0"
  // becomes "A_B_c_0".
  for (char& c : name)
    if (c == '/') c = '_';
  path_ = ::testing::TempDir() + "disk_" + name + ".bin";
  // Removes what an interrupted earlier run may have left under the same name.
  std::remove(path_.c_str());
}

void DiskFileTest::TearDown() {
  std::remove(path_.c_str());
  WorldTest::TearDown();
}

std::vector<uint8_t> DiskFileTest::Bytes() const {
  std::ifstream in(path_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int32_t DiskFileTest::Int32At(size_t offset) const {
  const auto bytes = Bytes();
  // Compared by subtraction so that a huge offset cannot wrap. In a 10-byte file offset 6 is
  // accepted and offset 7, with 3 bytes left, is not.
  if (offset > bytes.size() || bytes.size() - offset < 4) {
    ADD_FAILURE() << "read past the file at " << offset;
    return 0;
  }
  // The top byte is widened to unsigned first, as shifting it into the sign bit of an int could
  // overflow.
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

void DiskFileTest::PutInt32At(size_t offset, int32_t value) const { PutBytes(offset, LittleEndian({value})); }

void DiskFileTest::PutBytes(size_t offset, const std::vector<uint8_t>& bytes) const {
  // "rb+" needs an existing file and keeps the bytes around the patch.
  std::FILE* file = std::fopen(path_.c_str(), "rb+");
  ASSERT_NE(file, nullptr);
  std::fseek(file, static_cast<long>(offset), SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void DiskFileTest::WriteFile(const std::vector<uint8_t>& bytes) const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> LittleEndian(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> bytes;
  // The value 0x01020304 becomes the bytes 04 03 02 01.
  for (int32_t value : values)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
  return bytes;
}

}  // namespace ol::test
