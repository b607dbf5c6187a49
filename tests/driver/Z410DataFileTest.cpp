/*
 * Checks a built data file from end to end. Its bytes are copied from the build's directory to the
 * simulated drive, loaded into model parts and handed to a test driver, which is then asked about
 * colour, resolution, paper source and media. Where the build made no file, the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DriverDoubles.h"
#include "driver/ModelFile.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GMediaPool.h"
#include "platform/files/CRuntimeFiles.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"

namespace driver::test {
namespace {

using Z410DataFileTest = plat::test::WorldTest;

constexpr const char* kDataFile = "C:\\Z410C.GPD";

// The data file the build made from resources/models/z410c.json, put on the simulated
// drive; false when this build makes no data files.
bool PlaceBuiltDataFile() {
  std::ifstream in(std::filesystem::path(::test::ModelDir()) / "z410c.gpd", std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FILE* out = plat::fopen(kDataFile, "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The close stands on the left so that it runs even after a short write. With the operands
  // swapped, a failed write would leave the file open.
  return std::fclose(out) == 0 && written;
}

// The driver takes the built Z410c data file apart and finds its printer's configuration.
TEST_F(Z410DataFileTest, TheDriverReadsTheBuiltZ410cDataFile) {
  if (!PlaceBuiltDataFile()) GTEST_SKIP() << "the build makes the Z410 data files once the printer class is in the tree";
  ModelParts parts;
  std::string why;
  ASSERT_TRUE(ModelFile::Load(kDataFile, parts, why)) << why;
  TestDriver driver(nullptr, nullptr);
  // Each release hands the part over to the driver, leaving parts empty. The cast relies on Load
  // having refused a model that is not a peripheral.
  driver.SetModel(static_cast<GPeripheral*>(parts.model.release()));
  driver.SetPaperMappings(parts.paperMappings.release());
  driver.SetSourceMappings(parts.sourceMappings.release());
  driver.SetOptionMappings(parts.optionMappings.release());
  // These two stop the test on failure, since the questions below need a printer and its media
  // pool.
  ASSERT_NE(driver.GetPrinter(), nullptr);
  ASSERT_NE(driver.GetConfiguredMediaPool(), nullptr);
  EXPECT_EQ(driver.IsColorDevice(), 1);
  EXPECT_EQ(driver.SupportsResolution(1200, 1200), 1);
  EXPECT_EQ(driver.HasPaperSource(258), 1);
  int32_t count = 0;
  // Null is passed for both pointers, and only the number of media is read back, through count.
  EXPECT_EQ(driver.EnumMedia(nullptr, nullptr, 0, 600, 1, 0, count), 1);
  EXPECT_EQ(count, 10);
}

}  // namespace
}  // namespace driver::test
