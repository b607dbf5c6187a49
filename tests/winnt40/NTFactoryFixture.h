#pragma once

#include <memory>
#include <vector>

#include "support/SpoolerFixture.h"
#include "winnt40/GNTOSFactory.h"

class GDriver;

namespace winnt40test {

// The module's layer as the tests play it: every driver object stands for the one test
// printer, reached through `printer` (null: the factory opens it by name when allowed).
class TestModuleFactory : public GNTOSFactory {
 public:
  HANDLE printer = nullptr;
  OLWString printerName;
  MPersistentObject* configuration = nullptr;
  GSettingsCodec::DocumentSettingsFactory defaults;

  HANDLE GetPrinterHandle(GDriver*) override { return printer; }
  OLWString GetDriverPrinterName(GDriver*) override { return printerName; }
  MPersistentObject* GetDriverConfiguration(GDriver*) override { return configuration; }
  GSettingsCodec::DocumentSettingsFactory GetDocumentSettingsFactory(GDriver*) override { return defaults; }
};

// A machine with one printer, "Z410 Office", and a factory whose driver objects serve it.
class NTFactoryTest : public plat::test::SpoolerFixture {
 protected:
  // The factory never looks into a driver object; it asks the module's layer about it.
  static constexpr GDriver* kDriver = nullptr;
  static constexpr const char16_t* kPrinter = u"Z410 Office";

  void SetUp() override;
  void TearDown() override;

  // The printer-data value as stored: type and bytes; type 0 when missing.
  static std::pair<DWORD, std::vector<BYTE>> Stored(const char16_t* name);
  static std::vector<BYTE> Bytes(size_t count, BYTE first = 0);

  TestModuleFactory factory;
};

}  // namespace winnt40test
