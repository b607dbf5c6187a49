/*
 * Reads and patches the scratch file at byte offsets, with integers in little-endian order.
 * Int32At decodes from the bytes of the whole file, while PutInt32At encodes with LittleEndian and
 * has PutBytes overwrite in place.
 */
#include "DiskFileFixture.h"

#include <cstdio>

#include "platform/files/CRuntimeFiles.h"

namespace ol::test {

int32_t DiskFileTest::Int32At(size_t offset) const {
  const auto bytes = Bytes();
  // Testing the offset first keeps the unsigned subtraction from wrapping: in a 10-byte file
  // offset 6 passes and 7 fails.
  if (offset > bytes.size() || bytes.size() - offset < 4) {
    ADD_FAILURE() << "read past the file at " << offset;
    return 0;
  }
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

void DiskFileTest::PutInt32At(size_t offset, int32_t value) const { PutBytes(offset, LittleEndian({value})); }

void DiskFileTest::PutBytes(size_t offset, const std::vector<uint8_t>& bytes) const {
  // Mode "rb+" needs an existing file and keeps the bytes around the patch.
  std::FILE* file = plat::fopen(path_.c_str(), "rb+");
  ASSERT_NE(file, nullptr);
  std::fseek(file, static_cast<long>(offset), SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::vector<uint8_t> LittleEndian(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> bytes;
  for (int32_t value : values)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
  return bytes;
}

}  // namespace ol::test
