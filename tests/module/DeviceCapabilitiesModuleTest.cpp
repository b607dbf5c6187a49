// DrvDeviceCapabilities of Z410UI.DLL as an application reaches it: the module loaded
// through the platform, a Z410 printer installed on the machine as an installer does it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "module/ModuleGone.h"
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "support/Waits.h"
#include "platform/files/Files.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace {

constexpr const char16_t* kCapsPrinter = u"Z410 Caps";
constexpr const char16_t* kDriverName = u"Z410 PCL 6";
constexpr const char16_t* kColourPrinter = u"Z410c Caps";
constexpr const char16_t* kColourDriverName = u"Z410c PCL 6";
constexpr const char16_t* kModels = u"E:\\MODELS";
// The DWORD form of -1, which the tests expect for an index the module does not answer.
constexpr DWORD kNone = 0xFFFFFFFF;
using Capabilities = DWORD(HANDLE, LPWSTR, WORD, LPVOID, PDEVMODEW);

using moduletest::ModuleGone;

// Puts the low byte first, so the bytes 01 01 read as 257. Nothing checks the range: `at + 1` must
// lie inside the vector.
uint16_t ReadU16(const std::vector<BYTE>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Joins two 16-bit halves, low half first: 6F 08 00 00 reads as 0x086F, which is 2159. The high
// half is widened before the shift because a value such as 0xCCCC would otherwise be shifted into
// the sign bit of an int.
uint32_t ReadU32(const std::vector<BYTE>& bytes, size_t at) {
  return static_cast<uint32_t>(ReadU16(bytes, at)) | (static_cast<uint32_t>(ReadU16(bytes, at + 2)) << 16);
}

// Reads a fixed-width name field. `characters` is a limit in characters, not bytes, and is tested
// before the read, so a name that fills its field without a terminator does not run into the next
// one.
std::u16string WideAt(const std::vector<BYTE>& bytes, size_t at, size_t characters) {
  std::u16string text;
  for (size_t i = 0; i < characters && ReadU16(bytes, at + 2 * i) != 0; ++i) {
    text += static_cast<char16_t>(ReadU16(bytes, at + 2 * i));
  }
  return text;
}

class DeviceCapabilitiesModuleTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so the tests share both printers. The two mounts must precede the
  // installation, which copies the module from one and the data files from the other.
  static void SetUpTestSuite() {
    plat::World::Reset();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    ASSERT_TRUE(files.Mount(kModels, ::test::ModelDir()));
    InstallPrinter();
  }

  // Places the module and the Z410 data file in the driver directory and adds the driver
  // and a printer on it.
  static void InstallPrinter() {
    InstallPrinter(kDriverName, u"z410.gpd", kCapsPrinter);
    InstallPrinter(kColourDriverName, u"z410c.gpd", kColourPrinter);
  }
  // Asks the spooler where drivers live, copies the files there, then registers the driver and
  // last the printer, which refers to the driver by name.
  static void InstallPrinter(const char16_t* driverName, const char16_t* dataFile, const char16_t* printerName) {
    char16_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    // The size is passed in bytes, not characters, as the spooler call expects.
    ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory),
                                           sizeof directory, &needed));
    const std::u16string driverDirectory = directory;
    const std::u16string moduleDirectory = plat::Current<plat::FileSystem>().ModuleDirectory();
    // FALSE allows overwriting. Both printers use the same module file, so the second installation
    // copies over the first one's.
    ASSERT_TRUE(CopyFileW((moduleDirectory + u"\\Z410UI.DLL").c_str(), (driverDirectory + u"\\Z410UI.DLL").c_str(),
                          FALSE));
    ASSERT_TRUE(CopyFileW((std::u16string(kModels) + u"\\" + dataFile).c_str(),
                          (driverDirectory + u"\\" + dataFile).c_str(), FALSE));
    // Zeroing leaves the optional members null. One DLL serves as both driver and configuration
    // file, so only the data file tells the two drivers apart.
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(driverName);
    driver.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
    driver.pDataFile = const_cast<LPWSTR>(dataFile);
    driver.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver))) << GetLastError();
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(printerName);
    info.pPortName = const_cast<LPWSTR>(u"LPT1:");
    info.pDriverName = const_cast<LPWSTR>(driverName);
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(printer, nullptr) << GetLastError();
    // AddPrinterW returns an open handle. Closing it leaves the printer installed for the tests to
    // open by name.
    ClosePrinter(printer);
  }

  void SetUp() override {
    module_ = LoadLibraryW(u"Z410UI.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
    capabilities_ = reinterpret_cast<Capabilities*>(GetProcAddress(module_, "DrvDeviceCapabilities"));
    ASSERT_NE(capabilities_, nullptr);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kCapsPrinter), &printer_, &defaults));
  }

  // Also runs after a failed SetUp, hence the null checks. The last step waits until the module
  // has really gone, so that the next test starts from a fresh load.
  void TearDown() override {
    if (printer_ != nullptr) ClosePrinter(printer_);
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
    EXPECT_TRUE(::test::PollUntil(ModuleGone));
  }

  // A null output asks for the answer alone. The DEVMODE is null too, so no job settings are
  // handed in with the question.
  DWORD Ask(WORD index, void* output = nullptr) {
    return capabilities_(printer_, const_cast<LPWSTR>(kCapsPrinter), index, output, nullptr);
  }

  // The answer with an output of `bytes` bytes filled with 0xCC beforehand.
  std::vector<BYTE> AskInto(WORD index, size_t bytes, DWORD& answer) {
    std::vector<BYTE> output(bytes, 0xCC);
    answer = Ask(index, output.data());
    return output;
  }

  HMODULE module_ = nullptr;
  Capabilities* capabilities_ = nullptr;
  HANDLE printer_ = nullptr;
};

// Asks with no output buffer. The extents pack the length into the high word and the width into
// the low word, in tenths of a millimetre: 1800 dots at 600 dpi are 3 inches, or 762, and 3000
// dots are 5 inches, or 1270.
TEST_F(DeviceCapabilitiesModuleTest, EveryIndexIsAnsweredFromTheModel) {
  struct Case {
    WORD index;
    DWORD answer;
  };
  // The Z410: colour, no duplex unit (and no manual duplex), no collation unit (collated
  // copies are whole sets the host prints) or stapler, 64 MB, no print rate.
  const Case cases[] = {
      {DC_MINEXTENT, (1270u << 16) | 762u},  // 1800 x 3000 dots at 600 dpi
      {DC_MAXEXTENT, (3556u << 16) | 2159u},  // 5100 x 8400 dots
      {DC_DUPLEX, 0},
      {DC_SIZE, 220},
      {DC_EXTRA, 952},
      {DC_VERSION, 0x0401},
      {DC_ENUMRESOLUTIONS, 2},
      {DC_FILEDEPENDENCIES, 0},
      {DC_TRUETYPE, 0},
      {DC_ORIENTATION, 90},
      {DC_COPIES, 999},
      {19, kNone},
      {20, kNone},
      {21, kNone},
      {DC_COLLATE, 1},
      {23, kNone},
      {24, kNone},
      {DC_PERSONALITY, 1},
      {DC_PRINTRATE, 0},
      {DC_PRINTRATEUNIT, PRINTRATEUNIT_PPM},
      {DC_PRINTERMEM, 64 * 1024},  // the model's 64 MB, in kilobytes
      {DC_MEDIAREADY, 0},
      {DC_STAPLE, 0},
      {DC_PRINTRATEPPM, 0},
      {DC_COLORDEVICE, 1},
      {DC_NUP, 5},
      {0, kNone},
      {34, kNone},
      {23115, 1538},
      {23116, kNone},
  };
  // Papers, bins and bin names are checked with their outputs below.
  for (const Case& c : cases) EXPECT_EQ(Ask(c.index), c.answer) << "index " << c.index;
  // The answer is a set of DM_ bits, of which only the colour bit is checked here.
  EXPECT_NE(Ask(DC_FIELDS) & DM_COLOR, 0u) << "a colour printer's DEVMODE names its colour";
  EXPECT_NE(Ask(DC_DRIVER), 0u);
  EXPECT_EQ(Ask(DC_BINS), 2u);  // Tray 1 and Tray 2; the optional trays are not installed
}

// An application's print dialog lists the paper sources by these names: each model's
// sources carry the texts of the resource module, after the leading blank.
TEST_F(DeviceCapabilitiesModuleTest, EveryPaperSourceHasItsName) {
  // Each printer needs a handle of its own, since the fixture's `printer_` is open on kCapsPrinter
  // only.
  for (const char16_t* printer : {kCapsPrinter, kColourPrinter}) {
    SCOPED_TRACE(std::string(printer, printer + std::char_traits<char16_t>::length(printer)));
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE handle = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer), &handle, &defaults));
    const auto ask = [&](WORD index, void* output) {
      return capabilities_(handle, const_cast<LPWSTR>(printer), index, output, nullptr);
    };
    const DWORD count = ask(DC_BINS, nullptr);
    // Fatal on purpose: the fixed offsets read below exist only if there are two bins.
    ASSERT_EQ(count, 2u);
    std::vector<BYTE> numbers(2 * count);
    // Each name takes 24 characters of two bytes, so the second one starts at byte 48.
    std::vector<BYTE> names(2 * 24 * count);
    ASSERT_EQ(ask(DC_BINS, numbers.data()), count);
    ASSERT_EQ(ask(DC_BINNAMES, names.data()), count);
    EXPECT_EQ(ReadU16(numbers, 0), 257);
    EXPECT_EQ(WideAt(names, 0, 24), u" Tray 1");
    EXPECT_EQ(ReadU16(numbers, 2), 258);
    EXPECT_EQ(WideAt(names, 48, 24), u" Tray 2");
    ClosePrinter(handle);
  }
}

TEST_F(DeviceCapabilitiesModuleTest, NUpAnswersFiveChoicesAndWritesThemOnlyWhenAsked) {
  DWORD answer = 0;
  // Five 32-bit values take 20 bytes, and the remaining four are the guard.
  const std::vector<BYTE> out = AskInto(DC_NUP, 24, answer);
  EXPECT_EQ(answer, 5u);
  const uint32_t expected[] = {2, 4, 6, 9, 16};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ReadU32(out, 4 * i), expected[i]) << i;
  EXPECT_EQ(ReadU32(out, 20), 0xCCCCCCCCu) << "nothing past the five values";
}

// The record is a 16-bit number and three text fields of 512 bytes, at 2, 514 and 1026, which
// makes 2 + 3 * 512 = 1538 bytes.
TEST_F(DeviceCapabilitiesModuleTest, TheHelpRecordIsWrittenFieldByFieldAndLeavesTheRestAlone) {
  EXPECT_EQ(Ask(23115), 1538u);
  DWORD answer = 0;
  const std::vector<BYTE> out = AskInto(23115, 1600, answer);
  EXPECT_EQ(answer, 1538u);
  EXPECT_EQ(ReadU16(out, 0), 23116);
  const struct {
    size_t at;
    std::string text;
  } fields[] = {{2, "KZGDI6"}, {514, "syshnts.hlp"}, {1026, "hints_system"}};
  for (const auto& field : fields) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[field.at])), field.text);
    // For "KZGDI6" at 2 the terminator is at 8, so byte 9 must still hold the fill.
    EXPECT_EQ(out[field.at + field.text.size() + 1], 0xCC) << "bytes after the terminator are not written";
  }
  for (size_t i = 1538; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << i;
}

TEST_F(DeviceCapabilitiesModuleTest, ResolutionsArePairsOfThirtyTwoBitValues) {
  DWORD answer = 0;
  // Two pairs of four-byte values take 16 bytes, which leaves one value as the guard.
  const std::vector<BYTE> out = AskInto(DC_ENUMRESOLUTIONS, 20, answer);
  ASSERT_EQ(answer, 2u);
  EXPECT_EQ(ReadU32(out, 0), 600u);
  EXPECT_EQ(ReadU32(out, 4), 600u);
  EXPECT_EQ(ReadU32(out, 8), 1200u);
  EXPECT_EQ(ReadU32(out, 12), 1200u);
  EXPECT_EQ(ReadU32(out, 16), 0xCCCCCCCCu);
}

TEST_F(DeviceCapabilitiesModuleTest, PapersAreTheSupportedFormsAndTheCustomSizeInOneOrder) {
  const DWORD count = Ask(DC_PAPERS);
  ASSERT_GE(count, 2u);
  // The count sizes the buffers below, so it is bounded first. This also stops kNone, which is a
  // huge number as a DWORD.
  ASSERT_LT(count, 64u);
  EXPECT_EQ(Ask(DC_PAPERNAMES), count);
  EXPECT_EQ(Ask(DC_PAPERSIZE), count);
  DWORD answer = 0;
  // Two bytes per paper number and one spare as the guard. A name takes 64 characters, or 128
  // bytes, and a size two 32-bit values, or 8 bytes.
  const std::vector<BYTE> numbers = AskInto(DC_PAPERS, 2 * count + 2, answer);
  const std::vector<BYTE> names = AskInto(DC_PAPERNAMES, 128 * count, answer);
  const std::vector<BYTE> sizes = AskInto(DC_PAPERSIZE, 8 * count, answer);
  EXPECT_EQ(ReadU16(numbers, 2 * count), 0xCCCC) << "nothing past the papers";
  std::vector<std::u16string> listed;
  for (DWORD i = 0; i < count; ++i) listed.push_back(WideAt(names, 128 * i, 64));
  EXPECT_EQ(ReadU16(numbers, 2 * (count - 1)), DMPAPER_USER) << "the custom size comes last";
  EXPECT_EQ(ReadU16(numbers, 0), 1);
  EXPECT_EQ(listed[0], u"Letter");
  EXPECT_EQ(ReadU32(sizes, 0), 2159u);
  EXPECT_EQ(ReadU32(sizes, 4), 2794u);
  for (DWORD i = 0; i < count; ++i) {
    EXPECT_NE(listed[i], u"Tabloid") << "larger than the device";
    EXPECT_NE(listed[i], u"Letter Small") << "no model size";
    // The three lists share one order, so the index found by name also picks the paper number and
    // the size, width first.
    if (listed[i] == u"A4") {
      EXPECT_EQ(ReadU16(numbers, 2 * i), 9);
      EXPECT_EQ(ReadU32(sizes, 8 * i), 2100u);
      EXPECT_EQ(ReadU32(sizes, 8 * i + 4), 2970u);
    }
  }
}

TEST_F(DeviceCapabilitiesModuleTest, SmallAnswersWriteOnlyTheirOwnBytes) {
  DWORD answer = 0;
  // The name field is 64 bytes, followed by six guard bytes.
  std::vector<BYTE> out = AskInto(DC_PERSONALITY, 70, answer);
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(WideAt(out, 0, 32), u"PCL XL");
  // "PCL XL" and its terminator end at byte 14, so a zero at 62 shows that the padding was written
  // as well.
  EXPECT_EQ(ReadU16(out, 62), 0) << "the name is zero-filled to 32 characters";
  EXPECT_EQ(ReadU16(out, 64), 0xCCCC);

  // The count is 0, yet one zero character is written: the end of an empty list.
  out = AskInto(DC_FILEDEPENDENCIES, 8, answer);
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(ReadU16(out, 0), 0);
  EXPECT_EQ(ReadU16(out, 2), 0xCCCC);

  out = AskInto(DC_BINS, 8, answer);
  EXPECT_EQ(answer, 2u);
  EXPECT_EQ(ReadU16(out, 0), 257);
  EXPECT_EQ(ReadU16(out, 2), 258);
  EXPECT_EQ(ReadU16(out, 4), 0xCCCC);
}

}  // namespace
