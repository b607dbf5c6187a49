/*
 * Builds and takes down the simulated machine that the driver tests run on, and makes driver
 * objects there. Set-up installs the factory, adds the printer and writes a model to the driver's
 * data file; only then can a driver be made, since that asks the factory for the file's path and
 * loads the model from it. Handles and a module taken for a test are kept in members, and
 * tear-down releases them before the factory and the base fixture go.
 */
#include "UIDriverFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/GApplicationFlags.h"
#include "driver/GPrinterKey.h"
#include "driver/ModelFile.h"
#include "model/values/TextConversion.h"
#include "pipeline/GPeripheral.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {

void UIDriverTest::SetUp() {
  SpoolerFixture::SetUp();
  // GOSFactory takes over the object; factory_ only borrows it and must not be used once TearDown
  // has installed null.
  factory_ = static_cast<GNTOSFactory*>(GOSFactory::Install(std::make_unique<GNTOSFactory>()));
  AddPrinter(kPrinter);
  UseModel("z410c");
}

void UIDriverTest::TearDown() {
  if (ownModule_ != nullptr) FreeLibrary(ownModule_);
  for (HANDLE printer : opened_) ClosePrinter(printer);
  GApplicationFlags::Set(0);
  GOSFactory::Install(nullptr);
  SpoolerFixture::TearDown();
}

void LoadedUIDriverTest::SetUp() {
  UIDriverTest::SetUp();
  // A skip in the base set-up only returns from that function, so it has to be asked for here
  // before a driver is made.
  if (IsSkipped()) return;
  driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
}

void LoadedUIDriverTest::TearDown() {
  // The driver goes first, while its printer handle is still open and the factory still installed.
  driver_.reset();
  UIDriverTest::TearDown();
}

void UIDriverTest::UseBuildModulesBesideTheDriver() {
  ASSERT_TRUE(plat::Current<plat::FileSystem>().Mount(u"C:\\MODULES", ::test::PrivateModules(::test::ModuleDir())));
  ownModule_ = LoadLibraryW(u"C:\\MODULES\\KZFAKE.DLL");
  ASSERT_NE(ownModule_, nullptr);
  factory_->SetModuleHandle(ownModule_);
}

void UIDriverTest::UseModel(const char* model) {
  const std::string file = std::string(model) + ".gpd";
  std::filesystem::path path = std::filesystem::path(::test::ModelDir()) / file;
  // The shipped models are tried first, so a test model of the same name would not be reached.
  if (!std::filesystem::exists(path)) path = std::filesystem::path(::test::TestModelDir()) / file;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << model;
  WriteFile(kDataFile, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::unique_ptr<GNTUIDriver> UIDriverTest::MakeDriver(HANDLE printer, const char16_t* name) {
  return MakeDriverFor(GPrinterKey(printer, OLWString(name), 0));
}

std::unique_ptr<GNTUIDriver> UIDriverTest::MakeDriverFor(const GPrinterKey& key) {
  std::unique_ptr<GDriver> made(factory_->CreateDriver(key));
  auto* uiDriver = dynamic_cast<GNTUIDriver*>(made.get());
  EXPECT_NE(uiDriver, nullptr);
  // The EXPECT above does not end the function. On this return the object still belongs to made,
  // which deletes it.
  if (uiDriver == nullptr) return nullptr;
  std::unique_ptr<GNTUIDriver> driver(uiDriver);
  (void)made.release();
  OLWString path;
  factory_->GetDataFileName(path, driver.get());
  OLCString narrow;
  EXPECT_NE(WideToNarrow(path, narrow), 0);
  driver::ModelParts parts;
  std::string why;
  EXPECT_TRUE(driver::ModelFile::Load(narrow.Data(), parts, why)) << why;
  // Each release() gives up the ownership held in parts as the pointer passes to the driver.
  driver->SetModel(static_cast<GPeripheral*>(parts.model.release()));
  driver->SetPaperMappings(parts.paperMappings.release());
  driver->SetSourceMappings(parts.sourceMappings.release());
  driver->SetOptionMappings(parts.optionMappings.release());
  return driver;
}

HANDLE UIDriverTest::OpenKept(const char16_t* name, ACCESS_MASK access) {
  HANDLE printer = Open(name, access);
  // A failed open is handed back but not kept, so TearDown closes real handles only.
  if (printer != nullptr) opened_.push_back(printer);
  return printer;
}

bool UIDriverTest::HasPrinterData(const char16_t* printer, const char16_t* name) {
  return plat::Current<plat::Registry>()
      .GetValue(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(printer), name)
      .has_value();
}

}  // namespace winnt40test
