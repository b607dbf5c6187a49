#include "ModuleFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/GPrinterKey.h"
#include "platform/modules/ModuleTable.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/Waits.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GDriverModule.h"
#include "winnt40/GKeepAlive.h"

namespace winnt40test {

uint16_t RecordingExtensions::Register(const OLCString& name) {
  counts_.extensionCalls.push_back("register " + std::string(name.Data()));
  return 0;
}

uint16_t RecordingExtensions::Remove(const OLCString& name) {
  counts_.extensionCalls.push_back("remove " + std::string(name.Data()));
  return 0;
}

CountedDriver::CountedDriver(const GPrinterKey& key, DriverCounts& counts)
    : GDriver(nullptr, std::make_unique<RecordingExtensions>(counts)), counts_(counts) {
  SetNames(key.PrinterName(), key.DriverName(), key.PortName());
  ++counts_.made;
}

CountedDriver::~CountedDriver() { ++counts_.deleted; }

void CountedDriver::BindToPrinter(const GPrinterKey* key) {
  if (key != nullptr) SetNames(key->PrinterName(), key->DriverName(), key->PortName());
  GDriver::BindToPrinter(key);
}

std::unique_ptr<GPrinterKey> CountedDriver::CreateKey() {
  return std::make_unique<GPrinterKey>(nullptr, GetPrinterName(), GetDriverName(), GetPortName(), 0);
}

GDriver* CountedDriverFactory::CreateDriver(const GPrinterKey& key) {
  // Like the module's own layer, which finds the data file through the printer's driver.
  if (key.DriverName().IsEmpty()) return nullptr;
  return new CountedDriver(key, counts);
}

void CountedDriverFactory::GetDataFileName(OLWString& path, GDriver*) { path = OLWString(kDataFile); }

void ModuleTest::SetUp() {
  SpoolerFixture::SetUp();
  std::ifstream in(std::filesystem::path(::test::ModelDir()) / "z410c.gpd", std::ios::binary);
  ASSERT_TRUE(in) << "the build makes the Z410 data files";
  WriteFile(CountedDriverFactory::kDataFile,
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  AddPrinter(u"Office");
  AddPrinter(u"Studio");
  module_ = plat::Current<plat::ModuleTable>().RegisterDriverModule(u"Z410UI.DLL", {});
  ASSERT_NE(module_, nullptr);
  auto factory = std::make_unique<CountedDriverFactory>();
  factory_ = factory.get();
  GOSFactory::Install(std::move(factory));
}

void ModuleTest::Attach() {
  ASSERT_EQ(DllMain(module_, 1, nullptr), TRUE);
}

uint32_t ModuleTest::ModuleReferences() const { return plat::Current<plat::ModuleTable>().References(module_); }

void ModuleTest::TearDown() {
  // The worker holds the module and belongs to this machine: it must end before the
  // machine goes. Then the module is detached (again, when the test did it already:
  // a detach finds nothing left to take down), which drops the worker's block.
  // Nothing tells when the keep-alive worker lets the module go: the table is looked at.
  EXPECT_TRUE(::test::PollUntil([this] { return ModuleReferences() <= 1; }))
      << "hung: the keep-alive worker had not let the module go after " << ::test::HangGuardText();
  EXPECT_EQ(ModuleReferences(), 1u) << "the keep-alive worker let the module go";
  EXPECT_EQ(DllMain(module_, 0, nullptr), TRUE);
  EXPECT_EQ(GDriverModule::KeepAlive(), nullptr);
  GOSFactory::Install(nullptr);
  SpoolerFixture::TearDown();
}

}  // namespace winnt40test
