// A user who opens a property sheet, looks at every page and presses OK has changed
// nothing: the DEVMODE the document sheet hands back is the one it was given, byte for
// byte, and neither sheet adds, removes or rewrites with other bytes any value of the
// registry (the printer's data and stored settings, the user's keys). On every model: the
// Z410, the Z410c and the PCL 5 test printer; the Printing Defaults on every model the
// build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ModulePrinterFixture.h"
#include "Z410UIResources.h"
#include "platform/registry/RegistryApi.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/World.h"
#include "platform/windows/CommonPropertySheet.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/UserActions.h"

namespace moduletest {
namespace {

using SheetCall = LONG(PROPSHEETUI_INFO*, LPARAM);
using PrinterPropertiesCall = BOOL(HWND, HANDLE);
// Every value of the registry by its path, its type and bytes after a '|'.
using RegistryValues = std::map<std::u16string, std::string>;

void ReadKey(HKEY key, const std::u16string& path, RegistryValues& values) {
  char16_t name[512];
  std::vector<BYTE> data(1 << 20);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = 512;
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(data.size());
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    values[path + u"@" + std::u16string(name, nameLength)] =
        std::to_string(type) + "|" + std::string(data.begin(), data.begin() + size);
  }
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = 512;
    if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string subkey(name, nameLength);
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, subkey.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    ReadKey(child, path + u"\\" + subkey, values);
    RegCloseKey(child);
  }
}

RegistryValues Registry() {
  RegistryValues values;
  ReadKey(HKEY_LOCAL_MACHINE, u"HKLM", values);
  ReadKey(HKEY_CURRENT_USER, u"HKCU", values);
  return values;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The paths of values that were added, went missing or hold other bytes. The driver's
// write probe (RegWriteTestStr) is written again by every load of the driver and is left out.
std::string Differences(const RegistryValues& before, const RegistryValues& after) {
  const auto probe = [](const std::u16string& path) { return path.ends_with(u"@RegWriteTestStr"); };
  std::string report;
  for (const auto& [path, value] : before) {
    const auto found = after.find(path);
    if (found == after.end()) {
      report += "removed " + Narrow(path) + "\n";
    } else if (found->second != value && !probe(path)) {
      const auto first = std::mismatch(value.begin(), value.end(), found->second.begin(), found->second.end()).first;
      report += "rewritten " + Narrow(path) + " from byte " + std::to_string(first - value.begin()) + "\n";
    }
  }
  for (const auto& [path, value] : after) {
    if (before.find(path) == before.end()) report += "added " + Narrow(path) + "\n";
  }
  return report;
}

// The public fields (and private bytes) that differ, by offset.
std::string DevModeDifferences(const Bytes& before, const Bytes& after) {
  if (before.size() != after.size()) return "sizes differ";
  std::string report;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) report += std::to_string(i) + " ";
  }
  return report;
}

// Shows every page of the sheet, then the first one again (the page shown last is
// remembered for the next sheet), and presses OK.
void LookAtEveryPageAndOk(plat::PropertySheet& sheet) {
  const int first = sheet.Current();
  for (int page = 0; page < sheet.PageCount(); ++page) ASSERT_TRUE(sheet.SelectPage(page)) << page;
  ASSERT_TRUE(sheet.SelectPage(first));
  ASSERT_TRUE(sheet.Ok());
}

class UntouchedSheetTest : public ModulePrinterTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ModulePrinterTest::SetUp();
    Install(GetParam());
    Initialise();
  }

  // The document sheet an application opens over its DEVMODE, OK without a change.
  Bytes DocumentSheetOk(const Bytes& devMode) {
    Bytes out(devMode.size(), 0);
    std::u16string name = kPrinter;
    DOCUMENTPROPERTYHEADER header{plat::kDocumentPropertyHeaderSize, 0, printer_, name.data(),
                                  const_cast<DEVMODEW*>(&Public(devMode)), &Public(out),
                                  static_cast<DWORD>(out.size()), DM_COPY | DM_UPDATE | DM_IN_BUFFER};
    plat::Current<plat::PropertySheetHost>().Queue(LookAtEveryPageAndOk);
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, Entry<SheetCall>(ui_, "DrvDocumentPropertySheets"),
                                     reinterpret_cast<LPARAM>(&header), &result),
              CPSUI_OK);
    return out;
  }

  // The settings tree a DEVMODE carries, one attribute a line, as the module describes it.
  std::string Described(const Bytes& devMode) {
    using DescribeFn = DWORD(LPCWSTR, const DEVMODEW*, LPSTR, DWORD);
    auto* describe = Entry<DescribeFn>(ui_, "KZDrv_DescribeDevMode");
    std::string text(1 << 18, '\0');
    if (describe != nullptr) (void)describe(kPrinter, &Public(devMode), text.data(), static_cast<DWORD>(text.size()));
    return text.c_str();
  }

  // Without the lines of the page shown last and of the quick set's name.
  static std::string WithoutSheetBookkeeping(const std::string& described) {
    std::istringstream lines(described);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" LastPageTitle:") == std::string::npos && line.find(" QuicksetName:") == std::string::npos) {
        kept += line + "\n";
      }
    }
    return kept;
  }

  // The device sheet (Printer Properties), OK without a change.
  void DeviceSheetOk() {
    plat::Current<plat::PropertySheetHost>().Queue(LookAtEveryPageAndOk);
    HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
    EXPECT_TRUE(Entry<PrinterPropertiesCall>(ui_, "PrinterProperties")(nullptr, printer));
    ClosePrinter(printer);
  }
};

// The first sheet of a new printer keeps the page it showed last and names the quick set
// it found matching; every other setting stays as the application gave it, the paper
// sources and the duplex choice among them.
TEST_P(UntouchedSheetTest, OkOnTheDocumentSheetWithoutAChangeKeepsEverySetting) {
  const Bytes devMode = DefaultDevMode();
  const Bytes out = DocumentSheetOk(devMode);
  ASSERT_EQ(out.size(), devMode.size());
  EXPECT_TRUE(std::equal(devMode.begin(), devMode.begin() + sizeof(DEVMODEW), out.begin()))
      << "public bytes that differ: " << DevModeDifferences(Bytes(devMode.begin(), devMode.begin() + sizeof(DEVMODEW)),
                                                          Bytes(out.begin(), out.begin() + sizeof(DEVMODEW)));
  EXPECT_EQ(WithoutSheetBookkeeping(Described(devMode)), WithoutSheetBookkeeping(Described(out)));
}

// Once the sheet has been shown, OK without a change keeps every byte of the DEVMODE and
// of every registry value.
TEST_P(UntouchedSheetTest, OkOnTheDocumentSheetWithoutAChangeKeepsTheDevModeAndTheRegistry) {
  const Bytes devMode = DocumentSheetOk(DefaultDevMode());
  const RegistryValues before = Registry();
  const Bytes out = DocumentSheetOk(devMode);
  EXPECT_EQ(out, devMode) << "bytes that differ: " << DevModeDifferences(devMode, out);
  EXPECT_EQ(Differences(before, Registry()), "");
}

TEST_P(UntouchedSheetTest, OkOnTheDeviceSheetWithoutAChangeKeepsTheRegistryAndTheCapabilities) {
  const DWORD duplex = Capability(DC_DUPLEX);
  const DWORD bins = Capability(DC_BINS);
  const Bytes devMode = DefaultDevMode();
  DeviceSheetOk();
  EXPECT_EQ(Capability(DC_DUPLEX), duplex);
  EXPECT_EQ(Capability(DC_BINS), bins);
  EXPECT_EQ(DefaultDevMode(), devMode);
  // The first OK stores the printer's options; the next one changes no byte.
  const RegistryValues before = Registry();
  DeviceSheetOk();
  EXPECT_EQ(Differences(before, Registry()), "");
  EXPECT_EQ(DefaultDevMode(), devMode);
}

// The Z410 prints on both sides only with its duplexing unit; once installed, an untouched
// device sheet keeps it so.
TEST_P(UntouchedSheetTest, AnInstalledDuplexingUnitStaysAfterAnUntouchedDeviceSheet) {
  Configure(true, false);
  ASSERT_EQ(Capability(DC_DUPLEX), 1u);
  const RegistryValues before = Registry();
  DeviceSheetOk();
  EXPECT_EQ(Capability(DC_DUPLEX), 1u);
  EXPECT_EQ(Differences(before, Registry()), "");
}

INSTANTIATE_TEST_SUITE_P(Models, UntouchedSheetTest, ::testing::Values("z410", "z410c", "z410pcl5"));

void LookAtEveryPageAndCancel(plat::PropertySheet& sheet) {
  for (int page = 0; page < sheet.PageCount(); ++page) ASSERT_TRUE(sheet.SelectPage(page)) << page;
  ASSERT_TRUE(sheet.Cancel());
}

// The printer's Printing Defaults, as the printers folder shows them to an administrator:
// the document sheet over the printer's stored DEVMODE, for the printer's default; the
// DEVMODE the sheet returns after OK becomes the printer's DEVMODE.
class PrintingDefaultsTest : public UntouchedSheetTest {
 protected:
  static Bytes StoredDevMode(HANDLE printer) {
    const std::vector<BYTE> record = TwoCall(
        [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, buffer, size, needed); });
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
    if (info->pDevMode == nullptr) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(info->pDevMode);
    return Bytes(bytes, bytes + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
  }

  static void StoreDevMode(HANDLE printer, Bytes& devMode) {
    std::vector<BYTE> record = TwoCall(
        [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, buffer, size, needed); });
    reinterpret_cast<PRINTER_INFO_2W*>(record.data())->pDevMode = &Public(devMode);
    EXPECT_TRUE(SetPrinterW(printer, 2, record.data(), 0));
  }

  // Opens the Printing Defaults for the user and expects the printer's DEVMODE and every
  // registry value byte-equal afterwards.
  void ExpectUnchangedBy(void (*user)(plat::PropertySheet&)) {
    const Bytes before = PrinterDevMode();
    const RegistryValues registry = Registry();
    PrintingDefaults(user);
    const Bytes after = PrinterDevMode();
    EXPECT_EQ(after, before) << "bytes that differ: " << DevModeDifferences(before, after) << "\n" << Described(after);
    EXPECT_EQ(Differences(registry, Registry()), "");
  }

  // Opens the Printing Defaults, lets the user act, and stores the DEVMODE returned after OK.
  void PrintingDefaults(void (*user)(plat::PropertySheet&)) {
    HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
    Bytes in = StoredDevMode(printer);
    ASSERT_EQ(in.size(), kDevModeSize);
    Bytes out(in.size(), 0);
    std::u16string name = kPrinter;
    DOCUMENTPROPERTYHEADER header{plat::kDocumentPropertyHeaderSize, 0, printer, name.data(), &Public(in),
                                  &Public(out), static_cast<DWORD>(out.size()),
                                  DM_IN_BUFFER | DM_OUT_BUFFER | DM_USER_DEFAULT};
    plat::Current<plat::PropertySheetHost>().Queue(user);
    DWORD result = 0;
    const LONG answer = CommonPropertySheetUIW(nullptr, Entry<SheetCall>(ui_, "DrvDocumentPropertySheets"),
                                               reinterpret_cast<LPARAM>(&header), &result);
    if (answer == CPSUI_OK) StoreDevMode(printer, out);
    ClosePrinter(printer);
  }

  Bytes PrinterDevMode() {
    HANDLE printer = Open(kPrinter, PRINTER_ACCESS_USE);
    Bytes devMode = StoredDevMode(printer);
    ClosePrinter(printer);
    return devMode;
  }
};

// The user who looks at every page of the Printing Defaults and presses OK changes no
// setting (the first sheet of a new printer keeps the page shown last and names the quick
// set it found matching). After that, OK or Cancel on the sheet as it opens keeps every byte
// of the printer's DEVMODE (public and private part) and of every registry value.
TEST_P(PrintingDefaultsTest, OkOrCancelWithoutAChangeKeepsThePrintersDevModeAndTheRegistry) {
  const Bytes stored = PrinterDevMode();
  ASSERT_FALSE(Described(stored).empty());
  PrintingDefaults(LookAtEveryPageAndOk);
  EXPECT_EQ(WithoutSheetBookkeeping(Described(PrinterDevMode())), WithoutSheetBookkeeping(Described(stored)));
  const auto okAsOpened = [](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); };
  for (const auto user : {+okAsOpened, +LookAtEveryPageAndCancel}) ExpectUnchangedBy(user);
}

// A form assigned to a tray on the device sheet's NT Forms page (Letter in the second tray,
// of no particular type) limits the document's paper types to automatic: the first
// Printing Defaults OK takes the first page's type back, and the other pages' type with
// it while all pages share their paper (on the models whose documents keep both). Every
// later OK without a change keeps the printer's DEVMODE and the registry byte for byte.
TEST_P(PrintingDefaultsTest, AFormAssignedToATrayChangesNothingOnLaterOks) {
  plat::Current<plat::PropertySheetHost>().Queue([](plat::PropertySheet& sheet) {
    ASSERT_TRUE(sheet.SelectPage(u"NT Forms"));
    ASSERT_TRUE(plat::ui::Select(sheet.Page(sheet.Current()), IDC_FORMS_SIZE, u"Letter"));
    ASSERT_TRUE(sheet.Ok());
  });
  HANDLE admin = Open(kPrinter, PRINTER_ALL_ACCESS);
  EXPECT_TRUE(Entry<PrinterPropertiesCall>(ui_, "PrinterProperties")(nullptr, admin));
  ClosePrinter(admin);
  PrintingDefaults(LookAtEveryPageAndOk);
  const std::string described = Described(PrinterDevMode());
  if (described.find(" MediaTypeRest: ") != std::string::npos) {
    EXPECT_NE(described.find(" MediaType: \"\"\n"), std::string::npos) << described;
    EXPECT_NE(described.find(" MediaTypeRest: \"\"\n"), std::string::npos) << described;
  }
  for (int ok = 0; ok < 2; ++ok) ExpectUnchangedBy(LookAtEveryPageAndOk);
}

INSTANTIATE_TEST_SUITE_P(Models, PrintingDefaultsTest,
                         ::testing::Values("z410", "z410c", "z410pcl5", "z410ps", "z410md", "z410mdplain"));

}  // namespace
}  // namespace moduletest
