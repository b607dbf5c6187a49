// DrvDocumentProperties, DrvAdvancedDocumentProperties and DrvConvertDevMode through the
// real Z410UI.DLL, on a printer whose driver carries the Z410c model the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "module/ModuleGone.h"
#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/PrivateModules.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Module.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/system/LastError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "settings/devmode/DevModeCorruptions.h"
#include "support/SpoolerFixture.h"
#include "support/Waits.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Layout = GDevModeLayout;
using DocumentPropertiesCall = LONG(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
using AdvancedPropertiesCall = LONG(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW);
using ConvertCall = BOOL(LPWSTR, PDEVMODEW, PDEVMODEW, LONG*, DWORD);
using DescribeCall = DWORD(LPCWSTR, const DEVMODEW*, LPSTR, DWORD);

constexpr const char16_t* kPrinter = u"Z410 Office";
// SetUp fills this file with the model's bytes; DevModeRoundTripTest overwrites it with the model
// of its parameter before it loads the module.
constexpr const char16_t* kDataFile = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410.DAT";
constexpr DWORD kPublicOnlyFlags = 0x40100;
constexpr const char16_t* kSwitchKey = u"SOFTWARE\\Corvanne\\KZ FA Drivers";

DWORD PublicOnlyApplication() { return kPublicOnlyFlags; }

// A view of the vector's own bytes, not a copy: writes land in the vector, and the pointer ends
// with any resize that reallocates.
DEVMODEW* AsDevMode(Bytes& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
const DEVMODEW& Public(const Bytes& bytes) { return *reinterpret_cast<const DEVMODEW*>(bytes.data()); }
uint16_t U16(const Bytes& bytes, size_t at) { return devmode::test::corruption::U16(bytes, at); }

// The driver's own layout, read from the bytes as an application sees them.
bool IsCurrentLayout(const Bytes& bytes) {
  // The length is tested first; the short-circuit then keeps the header and the 16-bit reads of
  // the private part inside the bytes. The private part starts where the public one ends, at 220,
  // and 220 + 952 gives the total of 1172.
  const size_t privateAt = Layout::kPublicSize;
  return bytes.size() >= Layout::kTotalSize && Public(bytes).dmSpecVersion == Layout::kSpecVersion &&
         Public(bytes).dmSize == Layout::kPublicSize && Public(bytes).dmDriverExtra == Layout::kDriverExtra &&
         U16(bytes, privateAt + Layout::kTotalAt) == Layout::kTotalSize &&
         U16(bytes, privateAt + Layout::kHeaderSizeAt) == Layout::kHeaderSize &&
         U16(bytes, privateAt + Layout::kFormatMarkAt) == Layout::kFormatMark &&
         U16(bytes, privateAt + Layout::kCapacityAt) == Layout::kCapacity;
}

using moduletest::ModuleGone;

// Gives each test a printer, its model file and a way to call the module's exports by name. SetUp
// leaves the module unloaded, because some tests must register application flags or set the
// registry switch before it starts.
class DevModeEntryPointsTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    std::ifstream in(std::filesystem::path(::test::ModelDir()) / "z410c.gpd", std::ios::binary);
    ASSERT_TRUE(in);
    WriteFile(kDataFile, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    AddPrinter(kPrinter);
    printer_ = Open(kPrinter, PRINTER_ACCESS_USE);
  }
  void TearDown() override {
    // Googletest runs TearDown even when SetUp stopped at a failed assertion, so either handle may
    // still be null here. The base teardown comes last, after the wait, so that the module's
    // worker does not outlive what the fixture set up.
    if (printer_ != nullptr) ClosePrinter(printer_);
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
    // Nothing tells when the keep-alive worker lets the module go: the table is looked at.
    EXPECT_TRUE(::test::PollUntil(ModuleGone))
        << "hung: the keep-alive worker had not let the module go after " << ::test::HangGuardText();
    EXPECT_TRUE(ModuleGone()) << "the keep-alive worker let the module go";
    SpoolerFixture::TearDown();
  }

  void Load() {
    module_ = LoadLibraryW(u"Z410UI.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  // The module started in a process whose application asks for public-only DEVMODEs.
  void LoadForPublicOnlyApplication() {
    // The registration has to precede Load, so that the flags can be asked for as soon as the
    // module starts.
    ASSERT_NE(plat::Current<plat::ModuleTable>().RegisterDriverModule(
                  u"KZBAFD32.DLL", {{"GetAppFlags", plat::ToFarProc(&PublicOnlyApplication)}}),
              nullptr);
    Load();
  }

  // A null vector becomes a null DEVMODE pointer, and the mode goes through unchanged. The name is
  // copied into a local string because the export takes a writable pointer. Output and input may
  // be one vector, as in the test of damaged DEVMODEs.
  LONG DocumentProperties(Bytes* output, Bytes* input, DWORD mode) {
    auto* call = reinterpret_cast<DocumentPropertiesCall*>(GetProcAddress(module_, "DrvDocumentProperties"));
    std::u16string name = kPrinter;
    return call(nullptr, printer_, name.data(), output != nullptr ? AsDevMode(*output) : nullptr,
                input != nullptr ? AsDevMode(*input) : nullptr, mode);
  }
  LONG AdvancedDocumentProperties(Bytes* output) {
    auto* call = reinterpret_cast<AdvancedPropertiesCall*>(GetProcAddress(module_, "DrvAdvancedDocumentProperties"));
    std::u16string name = kPrinter;
    return call(nullptr, printer_, name.data(), output != nullptr ? AsDevMode(*output) : nullptr, nullptr);
  }
  // Takes a printer name instead of the open handle, which lets a test name a printer that does
  // not exist. The size goes in as the room in the output and comes out as the size needed or
  // written.
  BOOL Convert(const char16_t* printer, Bytes* input, Bytes* output, LONG& size, DWORD mode) {
    auto* call = reinterpret_cast<ConvertCall*>(GetProcAddress(module_, "DrvConvertDevMode"));
    std::u16string name = printer;
    return call(name.data(), input != nullptr ? AsDevMode(*input) : nullptr,
                output != nullptr ? AsDevMode(*output) : nullptr, &size, mode);
  }

  // The printer's default DEVMODE as the driver writes it.
  Bytes DefaultDevMode() {
    // EXPECT is used because a fatal assertion cannot return from a function with a result; a
    // failed call gives back whatever the buffer then holds.
    Bytes devMode(Layout::kTotalSize);
    EXPECT_EQ(DocumentProperties(&devMode, nullptr, DM_OUT_BUFFER), IDOK);
    return devMode;
  }
  // The printer's stored DEVMODE, empty when it has none.
  Bytes StoredDevMode(const char16_t* name) {
    HANDLE printer = Open(name, PRINTER_ACCESS_USE);
    const std::vector<BYTE> record =
        TwoCall([&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetPrinterW(printer, 2, buffer, size, needed); });
    ClosePrinter(printer);
    // The DEVMODE lies inside the record's buffer, so its bytes are copied out before the record
    // goes. dmSize + dmDriverExtra is its whole length, 220 + 952 = 1172 for this driver.
    const DEVMODEW* stored = reinterpret_cast<const PRINTER_INFO_2W*>(record.data())->pDevMode;
    if (stored == nullptr) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(stored);
    return Bytes(bytes, bytes + stored->dmSize + stored->dmDriverExtra);
  }

  HMODULE module_ = nullptr;
  HANDLE printer_ = nullptr;
};

TEST_F(DevModeEntryPointsTest, DocumentPropertiesAnswersTheDevModeSizeWithoutAnOutput) {
  Load();
  EXPECT_EQ(DocumentProperties(nullptr, nullptr, 0), 1172);
  EXPECT_EQ(DocumentProperties(nullptr, nullptr, DM_OUT_BUFFER), 1172);
  // Mode 0 asks for the size alone, even with an output given. The 0xAB fill shows a write that
  // zeros would hide.
  Bytes output(Layout::kTotalSize, 0xAB);
  EXPECT_EQ(DocumentProperties(&output, nullptr, 0), 1172);
  EXPECT_EQ(output, Bytes(Layout::kTotalSize, 0xAB));
  EXPECT_EQ(AdvancedDocumentProperties(nullptr), 1172);
}

// One setting of the user's switch and the size expected under it; nullopt leaves the registry
// value unwritten, which must give the same 220 as 1.
struct SwitchCase {
  const char* what;
  std::optional<DWORD> userSwitch;
  LONG size;
};

class PublicOnlySwitchTest : public DevModeEntryPointsTest, public ::testing::WithParamInterface<SwitchCase> {};

// Without "EnableDevmodeAppflag" (or with it 1) such an application gets 220 bytes; the
// user's 0 turns the public-only DEVMODEs off.
TEST_P(PublicOnlySwitchTest, ApplicationsWithThePublicOnlyFlagsGetThePublicPart) {
  // The switch is written before the module is loaded, so its first reading already finds it.
  if (GetParam().userSwitch) {
    ASSERT_TRUE(plat::Current<plat::Registry>().SetDword(HKEY_CURRENT_USER, kSwitchKey, u"EnableDevmodeAppflag",
                                                          *GetParam().userSwitch));
  }
  LoadForPublicOnlyApplication();
  EXPECT_EQ(DocumentProperties(nullptr, nullptr, 0), GetParam().size);
}

// The names become part of the test names, where googletest allows letters, digits and underscores
// only, hence no spaces as in the other tables.
INSTANTIATE_TEST_SUITE_P(Switches, PublicOnlySwitchTest,
                         ::testing::Values(SwitchCase{"NoSwitch", std::nullopt, 220}, SwitchCase{"SwitchOn", 1, 220},
                                           SwitchCase{"SwitchOff", 0, 1172}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.what); });

TEST_F(DevModeEntryPointsTest, AnOutputAloneGetsThePrintersDefaultAndAnInputIsMergedOnlyWhenAskedFor) {
  Load();
  const Bytes defaults = DefaultDevMode();
  ASSERT_TRUE(IsCurrentLayout(defaults));
  EXPECT_EQ(Public(defaults).dmCopies, 1);

  Bytes input = defaults;
  // The value differs from the default 1 and its field bit is set, so that the mode flag alone
  // decides between 1 and 7.
  AsDevMode(input)->dmCopies = 7;
  AsDevMode(input)->dmFields |= DM_COPIES;
  Bytes output(Layout::kTotalSize);
  EXPECT_EQ(DocumentProperties(&output, &input, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(Public(output).dmCopies, 1) << "DM_IN_BUFFER was not given";
  EXPECT_EQ(DocumentProperties(&output, &input, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(Public(output).dmCopies, 7);
  EXPECT_TRUE(IsCurrentLayout(output));
  EXPECT_EQ(DocumentProperties(&output, &input, DM_IN_BUFFER), IDOK) << "nothing to write is still done";
}

TEST_F(DevModeEntryPointsTest, TheResetModeLaysTheSignatureBlockOverThePrivatePart) {
  Load();
  Bytes output(Layout::kTotalSize, 0xAB);
  ASSERT_EQ(DocumentProperties(&output, nullptr, 0x100A), IDOK);
  EXPECT_EQ(Public(output).dmSize, 220);
  EXPECT_EQ(Public(output).dmDriverExtra, 952);
  // The block is 152 bytes long and fills 220 to 371: four letters, its own length in byte 4, then
  // zeros. As the output was filled with 0xAB, the zeros must have been written too.
  Bytes block(152, 0);
  std::memcpy(block.data(), "ZKZK", 4);
  block[4] = 152;
  EXPECT_EQ(Bytes(output.begin() + 220, output.begin() + 372), block);
}

// A public-only DEVMODE has no room for the block: the caller's 220 bytes are all it gets.
TEST_F(DevModeEntryPointsTest, TheResetModeWritesNoBlockPastAPublicOnlyDevMode) {
  LoadForPublicOnlyApplication();
  ASSERT_EQ(DocumentProperties(nullptr, nullptr, 0), 220);
  Bytes output(Layout::kTotalSize, 0xAB);
  ASSERT_EQ(DocumentProperties(&output, nullptr, 0x100A), IDOK);
  EXPECT_EQ(Public(output).dmSize, 220);
  EXPECT_EQ(Public(output).dmDriverExtra, 0);
  // The buffer is longer than the DEVMODE: the 952 bytes after 220 must still hold the fill, so an
  // overrun would show.
  EXPECT_EQ(Bytes(output.begin() + 220, output.end()), Bytes(Layout::kTotalSize - 220, 0xAB));
}

// A prompt shows the document sheet: Cancel leaves the output as it was, OK writes it.
TEST_F(DevModeEntryPointsTest, PromptModesShowTheDocumentSheetAndWriteTheOutputOnlyAfterOk) {
  Load();
  plat::PropertySheetHost& host = plat::Current<plat::PropertySheetHost>();
  Bytes output(Layout::kTotalSize, 0xAB);
  // Each queued function answers one sheet and must be queued before the call, which returns only
  // after the sheet is closed. A Cancel gives IDCANCEL from one entry point and 0 from the other.
  host.Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Cancel()); });
  EXPECT_EQ(DocumentProperties(&output, nullptr, DM_PROMPT | DM_OUT_BUFFER), IDCANCEL);
  host.Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Cancel()); });
  EXPECT_EQ(AdvancedDocumentProperties(&output), 0);
  EXPECT_EQ(output, Bytes(Layout::kTotalSize, 0xAB));

  host.Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); });
  EXPECT_EQ(DocumentProperties(&output, nullptr, DM_PROMPT | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(Public(output).dmDriverExtra, 952);
  EXPECT_EQ(host.ShownSheets().size(), 3u);
}

TEST_F(DevModeEntryPointsTest, ConvertDevModeRefusesWhatItCannotDo) {
  Load();
  const Bytes defaults = DefaultDevMode();
  Bytes foreign = defaults;
  // Both the field and the length are cut, so the DEVMODE is consistent in itself and is refused
  // for its missing private part alone.
  AsDevMode(foreign)->dmDriverExtra = 0;
  foreign.resize(Layout::kPublicSize);
  // An error of 0 means the call must leave the last error alone. sizeAfter is 1172 in every row:
  // a room of 220 is answered with the size needed, a sufficient one is unchanged.
  struct Case {
    const char* what;
    DWORD mode;
    Bytes input;
    LONG size;
    DWORD error;
    LONG sizeAfter;
  };
  const Case cases[] = {
      {"CDM_CONVERT351", CDM_CONVERT351, defaults, 1172, 0, 1172},
      {"an unknown mode", 8, defaults, 1172, 0, 1172},
      {"CDM_DRIVER_DEFAULT into 220 bytes", CDM_DRIVER_DEFAULT, {}, 220, ERROR_INSUFFICIENT_BUFFER, 1172},
      {"CDM_CONVERT of a public-only DEVMODE", CDM_CONVERT, foreign, 1172, ERROR_INVALID_PARAMETER, 1172},
      {"CDM_CONVERT into 220 bytes", CDM_CONVERT, defaults, 220, ERROR_INSUFFICIENT_BUFFER, 1172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes input = c.input;
    // The output starts as a valid DEVMODE and must end unchanged, so a refused call may write
    // nothing to it.
    Bytes output = defaults;
    LONG size = c.size;
    SetLastError(0);
    EXPECT_FALSE(Convert(kPrinter, input.empty() ? nullptr : &input, &output, size, c.mode));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(output, defaults);
  }
  LONG size = 1172;
  SetLastError(0);
  EXPECT_FALSE(Convert(kPrinter, nullptr, nullptr, size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(DevModeEntryPointsTest, DriverDefaultOnANewPrinterStoresItsDefaultAndWritesIt) {
  Load();
  // The printer has to start without a stored DEVMODE, or the later comparison could not tell that
  // this call stored one.
  ASSERT_TRUE(StoredDevMode(kPrinter).empty());
  Bytes output(Layout::kTotalSize);
  LONG size = 1172;
  ASSERT_TRUE(Convert(kPrinter, nullptr, &output, size, CDM_DRIVER_DEFAULT)) << GetLastError();
  EXPECT_EQ(size, 1172);
  EXPECT_TRUE(IsCurrentLayout(output));
  EXPECT_EQ(StoredDevMode(kPrinter), output);
  EXPECT_EQ(DefaultDevMode(), output) << "the stored default is the one applications get";
}

TEST_F(DevModeEntryPointsTest, ConvertTakesACallersDevModeOfThisDriver) {
  Load();
  Bytes input = DefaultDevMode();
  AsDevMode(input)->dmCopies = 3;
  AsDevMode(input)->dmPaperSize = DMPAPER_A4;
  AsDevMode(input)->dmFields |= DM_COPIES | DM_PAPERSIZE;
  Bytes output = DefaultDevMode();
  // More room than needed is accepted, and the size comes back as 1172. The output starts with one
  // copy and Letter, so 3 and A4 can only come from the input.
  LONG size = 2000;
  ASSERT_TRUE(Convert(kPrinter, &input, &output, size, CDM_CONVERT)) << GetLastError();
  EXPECT_EQ(size, 1172);
  EXPECT_EQ(Public(output).dmCopies, 3);
  EXPECT_EQ(Public(output).dmPaperSize, DMPAPER_A4);
  EXPECT_TRUE(IsCurrentLayout(output));
}

TEST_F(DevModeEntryPointsTest, ConvertFailsForAPrinterThatCannotBeOpened) {
  Load();
  Bytes output(Layout::kTotalSize, 0xAB);
  LONG size = 1172;
  EXPECT_FALSE(Convert(u"No Such Printer", nullptr, &output, size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(output, Bytes(Layout::kTotalSize, 0xAB));
}

TEST_F(DevModeEntryPointsTest, TheSettingsOfADevModeAreDescribedForHosts) {
  Load();
  auto* describe = reinterpret_cast<DescribeCall*>(GetProcAddress(module_, "KZDrv_DescribeDevMode"));
  ASSERT_NE(describe, nullptr);
  // The copies are merged through DocumentProperties first, so that the DEVMODE described is one
  // the driver wrote, not one patched by hand.
  Bytes input = DefaultDevMode();
  AsDevMode(input)->dmCopies = 4;
  AsDevMode(input)->dmFields |= DM_COPIES;
  Bytes devMode(Layout::kTotalSize);
  ASSERT_EQ(DocumentProperties(&devMode, &input, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);

  // A null buffer asks for the size, which counts the closing NUL. The same size is answered when
  // the buffer is one byte short, so a caller compares the answer with its room to tell whether
  // text was written.
  const DWORD needed = describe(kPrinter, AsDevMode(devMode), nullptr, 0);
  ASSERT_GT(needed, 1u);
  std::string text(needed, '#');
  EXPECT_EQ(describe(kPrinter, AsDevMode(devMode), text.data(), needed - 1), needed);
  EXPECT_EQ(text, std::string(needed, '#')) << "nothing is written into too small a buffer";
  EXPECT_EQ(describe(kPrinter, AsDevMode(devMode), text.data(), needed), needed);
  EXPECT_EQ(text.back(), '\0');
  EXPECT_EQ(text.rfind("GAttributeComposite 360 DocumentSettings\n", 0), 0u) << text;
  EXPECT_NE(text.find(" Copies: 4\n"), std::string::npos) << text;

  // A DEVMODE cut to its 220 public bytes has no settings to describe, and the answer is 0, not a
  // header alone.
  Bytes publicOnly(devMode.begin(), devMode.begin() + Layout::kPublicSize);
  AsDevMode(publicOnly)->dmDriverExtra = 0;
  EXPECT_EQ(describe(kPrinter, AsDevMode(publicOnly), nullptr, 0), 0u);
}

// The damaged DEVMODEs of the handler's table through both entry points. The good DEVMODE
// carries A4 only in its packed settings (the public part says Letter without
// DM_PAPERSIZE), so the paper written back tells whether they were taken.
TEST_F(DevModeEntryPointsTest, DamagedDevModesAreMergedAsFarAsTheyAreValid) {
  Load();
  const Bytes defaults = DefaultDevMode();
  ASSERT_EQ(Public(defaults).dmPaperSize, DMPAPER_LETTER);
  Bytes good = defaults;
  AsDevMode(good)->dmCopies = 5;
  AsDevMode(good)->dmPaperSize = DMPAPER_A4;
  AsDevMode(good)->dmFields |= DM_COPIES | DM_PAPERSIZE;
  // The merge writes A4 and five copies into the packed settings. The next lines then set only the
  // public paper back, unflagged, so the two parts disagree about paper and agree about copies.
  ASSERT_EQ(DocumentProperties(&good, &good, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  ASSERT_EQ(Public(good).dmPaperSize, DMPAPER_A4);
  AsDevMode(good)->dmPaperSize = DMPAPER_LETTER;
  AsDevMode(good)->dmFields &= ~DM_PAPERSIZE;

  for (const devmode::test::Corruption& corruption : devmode::test::DevModeCorruptions()) {
    SCOPED_TRACE(corruption.what);
    // If the damage leaves the private settings usable, A4 comes from them; otherwise the paper
    // falls back to the printer's default, Letter.
    const SHORT paper = corruption.privateSettings ? DMPAPER_A4 : DMPAPER_LETTER;
    Bytes input = devmode::test::Damaged(good, corruption);
    Bytes output(Layout::kTotalSize);
    ASSERT_EQ(DocumentProperties(&output, &input, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_TRUE(IsCurrentLayout(output));
    EXPECT_EQ(Public(output).dmCopies, corruption.copies);
    EXPECT_EQ(Public(output).dmPaperSize, paper);

    Bytes converted = defaults;
    LONG size = 1172;
    SetLastError(0);
    const BOOL answer = Convert(kPrinter, &input, &converted, size, CDM_CONVERT);
    // Convert is the stricter of the two: DocumentProperties accepts every corruption and merges
    // what it can, while this call refuses a DEVMODE that is not in the current layout.
    EXPECT_EQ(answer, corruption.currentLayout ? TRUE : FALSE);
    if (corruption.currentLayout) {
      EXPECT_TRUE(IsCurrentLayout(converted));
      EXPECT_EQ(Public(converted).dmCopies, corruption.copies);
      EXPECT_EQ(Public(converted).dmPaperSize, paper);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
      EXPECT_EQ(converted, defaults) << "a refused DEVMODE changes nothing";
    }
  }
}

}  // namespace

namespace {

// The driver's DEVMODEs of each model, handed back to the driver unchanged.
class DevModeRoundTripTest : public DevModeEntryPointsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DevModeEntryPointsTest::SetUp();
    // An assertion that fails in the base SetUp returns only from that function, so its outcome is
    // asked before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    std::ifstream in(std::filesystem::path(::test::ModelDir()) / (std::string(GetParam()) + ".gpd"), std::ios::binary);
    ASSERT_TRUE(in);
    // Replaces the model the base wrote, and has to come before Load so that the module starts
    // with the right one.
    WriteFile(kDataFile, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    Load();
  }
  // Calls the export twice: for the size, then for the text. The closing NUL counts in the size
  // and stays as the last character of the string, on both sides of each comparison.
  std::string Describe(Bytes& devMode) {
    auto* describe = reinterpret_cast<DescribeCall*>(GetProcAddress(module_, "KZDrv_DescribeDevMode"));
    std::string text(describe(kPrinter, AsDevMode(devMode), nullptr, 0), '\0');
    EXPECT_GT(text.size(), 1u);
    (void)describe(kPrinter, AsDevMode(devMode), text.data(), static_cast<DWORD>(text.size()));
    return text;
  }
};

// One edit and the settings it may alter. The edits are lambdas without captures, which is what
// lets them convert to a plain function pointer.
struct PublicChange {
  const char* what;
  void (*change)(DEVMODEW&);
  // The settings the change may touch; every other one must stay as it was.
  std::vector<std::string> touched;
};

// The description's lines without those of the settings named.
std::vector<std::string> LinesWithout(const std::string& description, const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  std::istringstream in(description);
  for (std::string line; std::getline(in, line);) {
    // The space before and the colon after make a whole-name match: "Copies" drops the line with "
    // Copies: 4" but not one whose name merely ends in it.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& name) {
          return line.find(" " + name + ":") != std::string::npos;
        })) {
      lines.push_back(line);
    }
  }
  return lines;
}

// What an application changes in the public part, each flagged as it sets it.
const PublicChange kPublicChanges[] = {
    {"unchanged", [](DEVMODEW&) {}, {}},
    {"nothing flagged", [](DEVMODEW& d) { d.dmFields = 0; }, {}},
    {"copies", [](DEVMODEW& d) { d.dmCopies = 3, d.dmFields |= DM_COPIES; }, {"Copies"}},
    {"landscape", [](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE, d.dmFields |= DM_ORIENTATION; }, {"Orientation"}},
    {"A4", [](DEVMODEW& d) { d.dmPaperSize = DMPAPER_A4, d.dmFields |= DM_PAPERSIZE; }, {"PaperSize"}},
    {"tray 2", [](DEVMODEW& d) { d.dmDefaultSource = 258, d.dmFields |= DM_DEFAULTSOURCE; }, {"InputBin"}},
    {"1200 dpi",
     [](DEVMODEW& d) { d.dmPrintQuality = 1200, d.dmYResolution = 1200, d.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION; },
     {"ResolutionX", "ResolutionY", "BitsPerPixel"}},
    {"greys", [](DEVMODEW& d) { d.dmColor = DMCOLOR_MONOCHROME, d.dmFields |= DM_COLOR; }, {"PrintColorAsGray"}},
    {"duplex", [](DEVMODEW& d) { d.dmDuplex = DMDUP_VERTICAL, d.dmFields |= DM_DUPLEX; }, {"Duplex"}},
    {"not collated", [](DEVMODEW& d) { d.dmCollate = DMCOLLATE_FALSE, d.dmFields |= DM_COLLATE; }, {"Collate"}},
};

// Any DEVMODE the driver wrote comes back with the same settings: its public part says
// what its private settings hold, and a merge takes only the public fields it flags. The
// default DEVMODE, changed as an application changes it, keeps every other setting; the
// DEVMODE written then comes back as it is.
TEST_P(DevModeRoundTripTest, ADevModeTheDriverWroteComesBackWithTheSameSettings) {
  Bytes defaults = DefaultDevMode();
  const std::string defaultSettings = Describe(defaults);
  // The default has to be collated, or the "not collated" edit would change nothing and prove
  // nothing.
  ASSERT_NE(defaultSettings.find(" Collate: 1\n"), std::string::npos) << defaultSettings;
  for (const PublicChange& change : kPublicChanges) {
    SCOPED_TRACE(change.what);
    Bytes input = defaults;
    change.change(*AsDevMode(input));
    Bytes written(Layout::kTotalSize);
    ASSERT_EQ(DocumentProperties(&written, &input, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    // Both sides lose the touched lines, so a difference here is a setting that changed without
    // being named. With an empty list, as for "nothing flagged", the descriptions must match in
    // full.
    EXPECT_EQ(LinesWithout(Describe(written), change.touched), LinesWithout(defaultSettings, change.touched));

    Bytes back(Layout::kTotalSize);
    // The second pass feeds the driver its own output: now no line may be left out, and the 220
    // public bytes must be equal as well.
    ASSERT_EQ(DocumentProperties(&back, &written, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(Describe(back), Describe(written));
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + Layout::kPublicSize, written.begin()))
        << "the public part changed";
  }
}

// Equal settings are written as equal bytes, whatever objects the process made before:
// the packed settings carry no number that depends on the process's history.
TEST_P(DevModeRoundTripTest, EqualSettingsAreWrittenAsEqualBytes) {
  Bytes defaults = DefaultDevMode();
  Bytes first(Layout::kTotalSize);
  ASSERT_EQ(DocumentProperties(&first, &defaults, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  // These merges only give the process a history between the first write and the last; their
  // results are dropped.
  for (const PublicChange& change : kPublicChanges) {
    Bytes other = defaults;
    change.change(*AsDevMode(other));
    Bytes ignored(Layout::kTotalSize);
    ASSERT_EQ(DocumentProperties(&ignored, &other, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  }
  Bytes again(Layout::kTotalSize);
  ASSERT_EQ(DocumentProperties(&again, &defaults, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(again, first);
  Bytes back(Layout::kTotalSize);
  // The input is now the driver's own output, and all 1172 bytes must match, where the test above
  // compares the public bytes and the description.
  ASSERT_EQ(DocumentProperties(&back, &first, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(back, first) << "a DEVMODE handed back unchanged is written as it came";
}

// Each value is the stem of a model file, to which SetUp adds .gpd, so every test of the class
// runs once for each model.
INSTANTIATE_TEST_SUITE_P(Models, DevModeRoundTripTest, ::testing::Values("z410", "z410c"));

}  // namespace
