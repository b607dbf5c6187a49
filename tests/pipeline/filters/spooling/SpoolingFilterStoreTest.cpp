// What the reordering filters store: the peripheral part, then their class version 1 (and
// the manual duplex filter its reinsertion tray), little-endian, at the end of the record.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/filters/spooling/GBookletFilter.h"
#include "pipeline/filters/spooling/GCopyPageFilter.h"
#include "pipeline/filters/spooling/GManualDuplexFilter.h"
#include "pipeline/filters/spooling/GReverseFilter.h"
#include "platform/files/CRuntimeFiles.h"
#include "support/WorldTest.h"

namespace pipeline::test {
namespace {

using SpoolingFilterStoreTest = plat::test::WorldTest;

std::vector<uint8_t> SavedBytes(const GPeripheral& filter) {
  const char* path = "C:\\filter.bin";
  {
    // The inner scope ends the file object's life before the same path is opened again for reading
    // below.
    OLBinaryFile file(path, "wb+");
    OLSaveObjectToFile(file, &filter);
  }
  std::vector<uint8_t> bytes;
  FILE* in = plat::fopen(path, "rb");
  // The character is held in an int so that a stored 0xFF byte stays distinct from EOF. If the
  // open fails, the loop is skipped and an empty vector goes back, which the caller's size
  // assertion catches.
  for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  if (in != nullptr) std::fclose(in);
  return bytes;
}

TEST_F(SpoolingFilterStoreTest, EachFilterEndsItsRecordWithItsOwnPart) {
  struct Case {
    std::unique_ptr<GPeripheral> filter;
    std::vector<uint8_t> ownPart;
  };
  // The tray 0x0102 has two different bytes, so the expected 02 01 after the four version bytes
  // also proves the byte order; swapped bytes would fail.
  Case cases[] = {
      {std::make_unique<GCopyPageFilter>(), {1, 0, 0, 0}},
      {std::make_unique<GReverseFilter>(), {1, 0, 0, 0}},
      {std::make_unique<GBookletFilter>(), {1, 0, 0, 0}},
      {std::make_unique<GManualDuplexFilter>(int16_t{0x0102}), {1, 0, 0, 0, 0x02, 0x01}},
  };
  const uint32_t peripheralPart = GPeripheral().StoredSize();
  for (const Case& c : cases) {
    EXPECT_EQ(c.filter->StoredSize(), peripheralPart + c.ownPart.size()) << c.filter->ClassId();
    const std::vector<uint8_t> bytes = SavedBytes(*c.filter);
    // With fewer bytes than the own part, the iterator below would point before the start of the
    // vector, so the test stops here instead.
    ASSERT_GE(bytes.size(), c.ownPart.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(c.ownPart.size()), bytes.end()), c.ownPart)
        << c.filter->ClassId();
    EXPECT_TRUE(c.filter->IsDerivedFrom(GPeripheral::kClassId));
  }
}

}  // namespace
}  // namespace pipeline::test
