/*
 * Checks that a job driver acquired from the driver server can be found again by its handle
 * through the directory installed in the pipeline services, and that the lookup finds nothing once
 * the server is gone. The fixture writes the Z410 model file to the simulated drive, installs a
 * factory that makes the drivers and names that file, and then creates the server. Teardown takes
 * these down in the opposite order.
 */
#include "driver/job/GJobDriverDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "JobDriverFixture.h"
#include "driver/GDriverServer.h"
#include "driver/GPrinterKey.h"
#include "pipeline/services/Services.h"
#include "platform/files/CRuntimeFiles.h"
#include "winnt40/GNTOSFactory.h"
#include "writers/fonts/GFontDatabase.h"

namespace driver::test {
namespace {

// Makes job drivers over the Z410 data file placed on the simulated drive.
class JobDriverFactory : public GNTOSFactory {
 public:
  GDriver* CreateJobDriver(const GPrinterKey&) override { return new TestJobDriver(&services_); }
  void GetDataFileName(OLWString& path, GDriver*) override { path = u"C:\\Z410.GPD"; }

 private:
  // The drivers made here are handed a pointer to this object, so the factory has to outlive them.
  FakeServices services_;
};

class JobDriverDirectoryTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    const std::string model = ::test::ReadHostFileText(std::filesystem::path(::test::ModelDir()) / "z410.gpd");
    // Skipping leaves SetUp at this point, yet TearDown still runs, with server_ null.
    if (model.empty()) GTEST_SKIP() << "this build makes no Z410 data files";
    FILE* out = plat::fopen("C:\\Z410.GPD", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(model.data(), 1, model.size(), out), model.size());
    ASSERT_EQ(std::fclose(out), 0);
    GOSFactory::Install(std::make_unique<JobDriverFactory>());
    server_ = GDriverServer::Create();
  }
  void TearDown() override {
    // Null either after a skipped SetUp or because the test has destroyed the server itself.
    if (server_ != nullptr) GDriverServer::Destroy();
    GOSFactory::Install(nullptr);
    WorldTest::TearDown();
  }

  GDriverServer* server_ = nullptr;
};

// Restored document starts and font proxies find their job through the directory the
// services factory installs.
TEST_F(JobDriverDirectoryTest, TheInstalledDirectoryFindsTheServersJobDriversByHandle) {
  pipeline::JobDriverDirectory* directory = pipeline::Services::InstalledJobDriverDirectory();
  ASSERT_NE(directory, nullptr);
  GDriverServer::Handle handle = 0;
  auto key = std::make_unique<GPrinterKey>(nullptr, OLWString(u"Office"), OLWString(u"Z410 PCL6"),
                                           OLWString(u"LPT1:"), 0);
  GDriver* driver = server_->AcquireJobDriver(std::move(key), handle);
  ASSERT_NE(driver, nullptr);
  auto* jobDriver = dynamic_cast<GJobDriver*>(driver);
  ASSERT_NE(jobDriver, nullptr);

  pipeline::JobDriver* found = directory->FindJobDriver(handle);
  // The cast brings both pointers to the same base class, so this compares object identity.
  EXPECT_EQ(found, static_cast<pipeline::JobDriver*>(jobDriver));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Handle(), handle);
  EXPECT_EQ(found->GetFontDatabase(), jobDriver->GetFontDatabase());
  EXPECT_EQ(directory->FindJobDriver(handle + 1), nullptr);

  server_->ReleaseJobDriver(handle);
  GDriverServer::Destroy();
  server_ = nullptr;
  EXPECT_EQ(directory->FindJobDriver(handle), nullptr) << "no server: no job driver";
}

}  // namespace
}  // namespace driver::test
