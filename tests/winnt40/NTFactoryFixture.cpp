/*
 * Gives each test a spooler with one printer and a factory that holds an all-access handle to it.
 * Stored reads the printer's data straight from the registry, so a test can check what was written
 * without going through the factory.
 */
#include "NTFactoryFixture.h"

#include <string>

#include "platform/registry/Registry.h"
#include "platform/system/World.h"

namespace winnt40test {

void NTFactoryTest::SetUp() {
  SpoolerFixture::SetUp();
  AddPrinter(kPrinter);
  factory.printerName = OLWString(kPrinter);
  factory.printer = Open(kPrinter, PRINTER_ALL_ACCESS);
}

void NTFactoryTest::TearDown() {
  // A test may have swapped the handle, so the one held now is closed, while the spooler still
  // exists.
  if (factory.printer != nullptr) ClosePrinter(factory.printer);
  SpoolerFixture::TearDown();
}

std::pair<DWORD, std::vector<BYTE>> NTFactoryTest::Stored(const char16_t* name) {
  const std::u16string key = std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter +
                             u"\\PrinterDriverData";
  std::optional<plat::RegistryValue> value = plat::Current<plat::Registry>().GetValue(HKEY_LOCAL_MACHINE, key, name);
  if (!value) return {0, {}};
  return {value->type, value->data};
}

std::vector<BYTE> NTFactoryTest::Bytes(size_t count, BYTE first) {
  std::vector<BYTE> bytes(count);
  // Values wrap at 256: from first 0, entry 37 is 259, stored as 3.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>(first + i * 7);
  return bytes;
}

}  // namespace winnt40test
