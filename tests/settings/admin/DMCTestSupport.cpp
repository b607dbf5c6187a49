/*
 * Sets up the simulated machine for the administrator tests and takes it down again. SetUp adds
 * the printer, installs an operating-system factory holding an open handle to it, and mounts and
 * loads the configuration library. Serve then passes that library its text through a temporary
 * file, and Calls reads back what it recorded, both through entry points looked up in the module
 * held in `fixture`. The remaining helpers build driver configurations and read or write printer
 * data and tree values.
 */
#include "DMCTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>

#include <unistd.h>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "pipeline/peripherals/GPrinter.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/BuildPaths.h"

namespace dmctest {
namespace {

using LoadFn = int32_t (*)(const char*);
using LogFn = const char* (*)();

// The path is the simulated machine's own and stays the same whichever host directory MountModules
// has put behind it.
std::u16string ModuleFile() {
  return plat::Current<plat::FileSystem>().ModuleDirectory() + u"\\KZCDMC32.dll";
}

}  // namespace

void TestFactory::GetModuleDirectory(OLWString& path) {
  path = OLWString(plat::Current<plat::FileSystem>().ModuleDirectory().c_str());
}

// Nests the attributes as model, printer, configuration, and hands the whole to the driver with
// SetModel once it is complete.
void TestDriver::SetConfiguration(GAttributeComposite* configuration) {
  auto* model = new GPeripheralComposite(attr::kDriverModel);
  auto* printer = new GPrinter(attr::kPrinter);
  printer->SetAttributes(configuration);
  model->Add(printer);
  SetModel(model);
}

// The device takes its trays as configuration 1, which has to be added before it can be selected.
// The returned composite is raw, meant to be passed on to SetConfiguration.
GAttributeComposite* MakePoolConfiguration(const std::vector<TestDevice>& devices) {
  auto* configuration = new GAttributeComposite(0);
  auto* pool = new GAttributeComposite(attr::kBinPool);
  for (const TestDevice& d : devices) {
    auto* device = new GPaperHandlingDevice(OLCString(d.name), d.type, d.optional, d.installed, 0, 0, 0);
    auto* trays = new GAttributeComposite(0);
    for (const auto& [name, number] : d.trays) trays->Add(new GTray(OLCString(name), number, attr::kTray));
    device->AddConfiguration(1, trays);
    EXPECT_TRUE(device->SelectConfiguration(1));
    pool->Add(device);
  }
  configuration->Add(pool);
  return configuration;
}

void DMCTest::SetUp() {
  SpoolerFixture::SetUp();
  AddPrinter(kPrinter);
  auto factory = std::make_unique<TestFactory>();
  factory->printerName = OLWString(kPrinter);
  // The handle is opened while `factory` still owns the object; after the move into Install the
  // local pointer is empty.
  factory->printer = Open(kPrinter, PRINTER_ALL_ACCESS);
  GOSFactory::Install(std::move(factory));
  MountModules("");
}

void DMCTest::TearDown() {
  if (fixture != nullptr) {
    EXPECT_TRUE(FreeLibrary(fixture));
  }
  // The cast relies on SetUp having installed a TestFactory. The handle is read from that factory,
  // so it must be closed before Install(nullptr) replaces it.
  auto* factory = static_cast<TestFactory*>(GOSFactory::Instance());
  if (factory != nullptr && factory->printer != nullptr) ClosePrinter(factory->printer);
  GOSFactory::Install(nullptr);
  if (!configPath_.empty()) std::filesystem::remove(configPath_);
  // The path is set only by mounting "none". A directory can be removed this way only while it is
  // empty.
  if (!emptyModules_.empty()) std::filesystem::remove(emptyModules_);
  SpoolerFixture::TearDown();
}

// Drops the test's reference on the old library before mounting another directory, then loads from
// the new one. With "none" it returns early and leaves `fixture` null, so Serve has to be called
// before such a switch, not after it.
void DMCTest::MountModules(const std::string& which) {
  if (fixture != nullptr) {
    ASSERT_TRUE(FreeLibrary(fixture));
    fixture = nullptr;
  }
  std::filesystem::path host = std::filesystem::path(::test::ModuleDir()) / which;
  if (which == "none") {
    // The process id in the name keeps test processes running side by side from sharing the
    // folder.
    host = std::filesystem::temp_directory_path() / ("dmc-none-" + std::to_string(::getpid()));
    std::filesystem::create_directories(host);
    emptyModules_ = host;
  }
  auto& files = plat::Current<plat::FileSystem>();
  ASSERT_TRUE(files.Mount(files.ModuleDirectory(), host));
  if (which == "none") return;
  fixture = LoadLibraryW(ModuleFile().c_str());
  ASSERT_NE(fixture, nullptr);
}

void DMCTest::Serve(const std::string& text) {
  ASSERT_NE(fixture, nullptr);
  if (configPath_.empty()) {
    configPath_ = (std::filesystem::temp_directory_path() / ("dmc-" + std::to_string(::getpid()) + ".txt")).string();
  }
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the library is told to read it. A second call reuses the path and overwrites the
  // text.
  std::ofstream(configPath_) << text;
  auto load = reinterpret_cast<LoadFn>(GetProcAddress(fixture, "KZCDMC_Load"));
  ASSERT_NE(load, nullptr);
  ASSERT_EQ(load(configPath_.c_str()), 1);
}

std::string DMCTest::Calls() const {
  auto log = reinterpret_cast<LogFn>(GetProcAddress(fixture, "KZCDMC_Log"));
  return log == nullptr ? std::string() : std::string(log());
}

std::string DMCTest::PrinterString(const char16_t* name) {
  const std::u16string key =
      std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter + u"\\PrinterDriverData";
  std::optional<plat::RegistryValue> value = plat::Current<plat::Registry>().GetValue(HKEY_LOCAL_MACHINE, key, name);
  if (!value) return "(missing)";
  std::u16string text(value->data.size() / 2, u'\0');
  // Registry text is stored as little-endian byte pairs: 0x5A, 0x00 becomes 0x005A, the letter Z.
  // Trailing NULs are then dropped, so that the result compares equal to a plain literal.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(value->data[2 * i] | value->data[2 * i + 1] << 8);
  while (!text.empty() && text.back() == 0) text.pop_back();
  return plat::ToUtf8(text);
}

void DMCTest::SetPrinterString(const char16_t* name, const char16_t* value) {
  ASSERT_TRUE(GOSFactory::Instance()->SetPrinterString(&driver, OLWString(name), OLWString(value)));
}

// A missing attribute reads as -32768, so a comparison with an ordinary value fails instead of
// dereferencing null.
int16_t DMCTest::Value(int32_t id) const {
  const GValueAttribute* value = AttributeAccess::Find<GValueAttribute>(tree.get(), id);
  return value == nullptr ? int16_t{-32768} : value->Value();
}

void DMCTest::SetValue(int32_t id, int16_t value) { ASSERT_TRUE(AttributeAccess::SetValue(tree.get(), id, value)); }

}  // namespace dmctest
