/*
 * Checks the general services a printer driver draws from its factory: shifted clock readings,
 * unique file names, printer, machine and user registry values, locale settings, the spool folder
 * and memory streams. A case first sets up the platform's clock, registry, environment or files,
 * then calls the fixture's factory and compares the answer, or reads the registry directly to see
 * the stored bytes. That platform state is shared by the steps of a case, so their order matters.
 * Much of it concerns failure: getters fall back to the caller's default.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "NTFactoryFixture.h"
#include "driver/GHelperModule.h"
#include "model/host/GLocaleInfo.h"
#include "model/streams/GInputStreamAdaptor.h"
#include "model/streams/GOutputStreamAdaptor.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/GOutputChannel.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/WideText.h"

namespace winnt40test {
namespace {

using ::test::Utf8;

// The weekday comes last and counts from 0 for Sunday. Nothing is validated, so a wrong weekday in
// a case shows up just as a failed comparison.
GTimeRecord Record(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second,
                   uint16_t dayOfWeek) {
  GTimeRecord record;
  record.year = year;
  record.month = month;
  record.day = day;
  record.hour = hour;
  record.minute = minute;
  record.second = second;
  record.dayOfWeek = dayOfWeek;
  return record;
}

class GNTOSFactoryTest : public NTFactoryTest {
 protected:
  // With a bias of 0 minutes local time equals the clock's own time, so no time zone can move the
  // expected fields.
  static void SetLocalTime(std::chrono::sys_days day, std::chrono::seconds time) {
    plat::Current<plat::Clock>().SetBiasMinutes(0);
    plat::Current<plat::Clock>().SetManual(day + time);
  }
  static plat::Registry& Registry() { return plat::Current<plat::Registry>(); }
};

TEST_F(GNTOSFactoryTest, TheShiftedTimeStepsEveryFieldAcrossDaysMonthsAndYears) {
  using namespace std::chrono;
  struct Case {
    sys_days day;
    seconds time;
    int32_t offset;
    GTimeRecord local;
    GTimeRecord shifted;
  };
  // Offsets are minutes. 00:45 less 90 minutes is 23:15 on the day before, which is 29 February in
  // the leap year 2004, while 2100 is no leap year and steps back to the 28th. The last case adds
  // 14 * 60 = 840: 23:00 on Friday becomes 13:00 on Saturday, in the next month.
  const Case cases[] = {
      {sys_days(2004y / March / 1), 45min, -90, Record(2004, 3, 1, 0, 45, 0, 1), Record(2004, 2, 29, 23, 15, 0, 0)},
      {sys_days(2003y / December / 31), 23h + 30min + 7s, 60, Record(2003, 12, 31, 23, 30, 7, 3),
       Record(2004, 1, 1, 0, 30, 7, 4)},
      {sys_days(2100y / March / 1), 30min, -60, Record(2100, 3, 1, 0, 30, 0, 1), Record(2100, 2, 28, 23, 30, 0, 0)},
      {sys_days(2010y / June / 15), 12h, 0, Record(2010, 6, 15, 12, 0, 0, 2), Record(2010, 6, 15, 12, 0, 0, 2)},
      {sys_days(2010y / April / 30), 23h, 14 * 60, Record(2010, 4, 30, 23, 0, 0, 5),
       Record(2010, 5, 1, 13, 0, 0, 6)},
  };
  for (const Case& c : cases) {
    SetLocalTime(c.day, c.time);
    // The same factory serves the whole loop, so each case must replace the offset of the one
    // before; the case with 0 shows that a shift can be taken back.
    factory.SetTimeOffset(c.offset);
    GTimeRecord local;
    GTimeRecord shifted;
    int16_t offset = 0;
    ASSERT_TRUE(factory.GetLocalTime(local, shifted, offset));
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(local, c.local) << c.offset;
    EXPECT_EQ(shifted, c.shifted) << c.offset;
  }
}

TEST_F(GNTOSFactoryTest, AnOffsetFromOutsideIsClampedToFourteenHours) {
  // 100000 does not fit the 16-bit result and would become -31072 if it were narrowed before the
  // clamp. 841 is the first value past the limit, -840 the limit itself, and INT32_MIN has no
  // positive counterpart in 32 bits.
  for (const auto& [given, kept] : {std::pair{100000, 840}, std::pair{-100000, -840}, std::pair{841, 840},
                                    std::pair{-840, -840}, std::pair{INT32_MIN, -840}}) {
    factory.SetTimeOffset(given);
    GTimeRecord local;
    GTimeRecord shifted;
    int16_t offset = 0;
    ASSERT_TRUE(factory.GetLocalTime(local, shifted, offset));
    EXPECT_EQ(offset, kept) << given;
  }
}

TEST_F(GNTOSFactoryTest, UniqueFileNamesFollowTheTemplateAndTheSeparatorRules) {
  struct Case {
    const char16_t* directory;
    const char16_t* nameTemplate;
    const char* pattern;
  };
  // An empty template stands for eight random characters, a dot and three more. The separator is
  // added only where the directory lacks one, and not at all for an empty directory, which would
  // otherwise turn a relative name into one at the root. Each & becomes one character, so ZP&&.TMP
  // can give ZP4K.TMP.
  for (const Case& c : {Case{u"C:\\TEMP", u"", R"(C:\\TEMP\\[0-9A-Z]{8}\.[0-9A-Z]{3})"},
                        Case{u"C:\\TEMP\\", u"", R"(C:\\TEMP\\[0-9A-Z]{8}\.[0-9A-Z]{3})"},
                        Case{u"", u"", R"([0-9A-Z]{8}\.[0-9A-Z]{3})"},
                        Case{u"C:\\SPOOL", u"ZP&&.TMP", R"(C:\\SPOOL\\ZP[0-9A-Z]{2}\.TMP)"}}) {
    OLWString path;
    // The final false asks for a name without creating the file, though a name already taken is
    // still refused, as the full directory further down shows.
    ASSERT_TRUE(factory.MakeUniqueFileName(path, OLWString(c.directory), OLWString(c.nameTemplate), false));
    EXPECT_TRUE(std::regex_match(Utf8(path), std::regex(c.pattern))) << Utf8(path);
  }
}

TEST_F(GNTOSFactoryTest, CreatedUniqueFilesAreNewAndDistinct) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\TEMP", nullptr));
  OLWString first;
  OLWString second;
  // One & leaves just 36 possible names. Passing true creates the file at once, so the name is
  // occupied before the second call looks for its own.
  ASSERT_TRUE(factory.MakeUniqueFileName(first, OLWString(u"C:\\TEMP"), OLWString(u"&.T"), true));
  ASSERT_TRUE(factory.MakeUniqueFileName(second, OLWString(u"C:\\TEMP"), OLWString(u"&.T"), true));
  EXPECT_NE(Utf8(first), Utf8(second)) << "the random source runs on instead of starting again";
  EXPECT_TRUE(factory.FileExists(first));
  EXPECT_TRUE(factory.FileExists(second));
  EXPECT_FALSE(factory.CreateEmptyFile(first)) << "creation is exclusive";
}

TEST_F(GNTOSFactoryTest, NoFreeNameEndsTheSearchInsteadOfLoopingForEver) {
  // Starts with text so that the empty path afterwards proves that a failed search clears its
  // output.
  OLWString path(u"unchanged");
  EXPECT_FALSE(factory.MakeUniqueFileName(path, OLWString(u"C:\\MISSING\\DIR"), OLWString(), true));
  EXPECT_TRUE(path.IsEmpty());
  ASSERT_TRUE(CreateDirectoryW(u"C:\\FULL", nullptr));
  // Ten digits and 26 letters take up all 36 names the template & can produce. The search can then
  // end only by giving up, even though it is asked for a name and not for a file.
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    ASSERT_TRUE(factory.CreateEmptyFile(OLWString((u"C:\\FULL\\" + std::u16string(1, digit)).c_str())));
  }
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    ASSERT_TRUE(factory.CreateEmptyFile(OLWString((u"C:\\FULL\\" + std::u16string(1, letter)).c_str())));
  }
  EXPECT_FALSE(factory.MakeUniqueFileName(path, OLWString(u"C:\\FULL"), OLWString(u"&"), false));
}

TEST_F(GNTOSFactoryTest, PrinterStringsAreStoredWithoutTerminatorAndReadBackWhole) {
  ASSERT_TRUE(factory.SetPrinterString(kDriver, OLWString(u"Owner"), OLWString(u"Ann")));
  // Three characters give six bytes of UTF-16, low byte first, with no two zero bytes at the end.
  // A reader must therefore take the length from the size of the value.
  EXPECT_EQ(Stored(u"Owner"), std::make_pair(REG_SZ, std::vector<BYTE>{'A', 0, 'n', 0, 'n', 0}));
  OLWString value;
  factory.GetPrinterString(value, kDriver, OLWString(u"Owner"), OLWString(u"default"));
  EXPECT_EQ(Utf8(value), "Ann");
  factory.GetPrinterString(value, kDriver, OLWString(u"Missing"), OLWString(u"default"));
  EXPECT_EQ(Utf8(value), "default");
  // Writing under the same name replaces the string and its type, so the next string read finds a
  // DWORD and has to answer the default.
  ASSERT_TRUE(factory.SetPrinterDword(kDriver, OLWString(u"Owner"), 5));
  factory.GetPrinterString(value, kDriver, OLWString(u"Owner"), OLWString(u"default"));
  EXPECT_EQ(Utf8(value), "default") << "a value of another type";
}

TEST_F(GNTOSFactoryTest, StringsNeedTheDriversHandleWhileDwordsOpenThePrinterThemselves) {
  // The string calls work on the handle held in factory.printer; setting it to null leaves them
  // none, so a write fails and a read gives the default.
  ClosePrinter(factory.printer);
  factory.printer = nullptr;
  EXPECT_FALSE(factory.SetPrinterString(kDriver, OLWString(u"Owner"), OLWString(u"Ann")));
  OLWString value;
  factory.GetPrinterString(value, kDriver, OLWString(u"Owner"), OLWString(u"default"));
  EXPECT_EQ(Utf8(value), "default");
  EXPECT_TRUE(factory.SetPrinterDword(kDriver, OLWString(u"Count"), 0x01020304));
  EXPECT_EQ(Stored(u"Count"), std::make_pair(REG_DWORD, std::vector<BYTE>{4, 3, 2, 1}));
  EXPECT_EQ(factory.GetPrinterDword(kDriver, OLWString(u"Count"), 9), 0x01020304u);
  EXPECT_EQ(factory.GetPrinterDword(kDriver, OLWString(u"Missing"), 9), 9u);
}

TEST_F(GNTOSFactoryTest, DriverDataStringsLiveUnderThePrintersMachineKey) {
  const std::u16string key = std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter;
  ASSERT_TRUE(factory.SetDriverDataString(kDriver, OLWString(u"Jobs"), OLWString(u"Last"), OLWString(u"Report")));
  // Unlike the printer strings above, these keep their terminator: six characters and a zero make
  // 14 bytes.
  EXPECT_EQ(Registry().GetValue(HKEY_LOCAL_MACHINE, key + u"\\Jobs", u"Last")->data,
            (std::vector<BYTE>{'R', 0, 'e', 0, 'p', 0, 'o', 0, 'r', 0, 't', 0, 0, 0}));
  // Storing an empty string counts as success but leaves no value behind.
  EXPECT_TRUE(factory.SetDriverDataString(kDriver, OLWString(u"Jobs"), OLWString(u"Empty"), OLWString()));
  EXPECT_FALSE(Registry().GetValue(HKEY_LOCAL_MACHINE, key + u"\\Jobs", u"Empty").has_value());
  OLWString value;
  factory.GetDriverDataString(value, kDriver, OLWString(u"Jobs"), OLWString(u"Last"), OLWString(u"none"));
  EXPECT_EQ(Utf8(value), "Report");
  factory.GetDriverDataString(value, kDriver, OLWString(u"Jobs"), OLWString(u"Missing"), OLWString(u"none"));
  EXPECT_EQ(Utf8(value), "none");

  ASSERT_TRUE(factory.SetPrinterDword(kDriver, OLWString(u"Gone"), 1));
  EXPECT_TRUE(factory.DeleteDriverDataValue(kDriver, OLWString(u"Gone")));
  // A type of 0 from Stored means that the value is absent. Deleting it a second time reports
  // failure.
  EXPECT_EQ(Stored(u"Gone").first, 0u);
  EXPECT_FALSE(factory.DeleteDriverDataValue(kDriver, OLWString(u"Gone")));
}

TEST_F(GNTOSFactoryTest, MachineAndUserValuesAnswerTheirDefaultsOnEveryFailure) {
  const OLWString key(u"Software\\Corvanne\\Z410");
  EXPECT_FALSE(factory.UserKeyExists(key));
  EXPECT_EQ(factory.GetUserDword(key, OLWString(u"N"), 7), 7u);
  // The user setters create the missing key themselves; the machine call further down does not.
  ASSERT_TRUE(factory.SetUserValue(key, OLWString(u"N"), 3));
  ASSERT_TRUE(factory.SetUserString(key, OLWString(u"S"), OLWString(u"text")));
  EXPECT_TRUE(factory.UserKeyExists(key));
  EXPECT_EQ(factory.GetUserDword(key, OLWString(u"N"), 7), 3u);
  EXPECT_EQ(factory.GetUserDword(key, OLWString(u"S"), 7), 7u) << "a string is no DWORD";
  OLWString value;
  factory.GetUserString(value, key, OLWString(u"S"), OLWString(u"d"));
  EXPECT_EQ(Utf8(value), "text");
  // Four characters and the terminator, two bytes each, make 10.
  EXPECT_EQ(Registry().GetValue(HKEY_CURRENT_USER, u"Software\\Corvanne\\Z410", u"S")->data.size(), 10u)
      << "stored with its terminator";
  factory.GetUserString(value, key, OLWString(u"N"), OLWString(u"d"));
  EXPECT_EQ(Utf8(value), "d");
  EXPECT_FALSE(factory.MachineKeyExists(key));

  // A missing machine key is reported, not created. Once the key exists, the first call writes 1,
  // and the second answers 0 for success without storing its 2.
  EXPECT_EQ(factory.EnsureMachineDword(key, OLWString(u"Flag"), 1), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(Registry().CreateKey(HKEY_LOCAL_MACHINE, u"Software\\Corvanne\\Z410"));
  EXPECT_EQ(factory.EnsureMachineDword(key, OLWString(u"Flag"), 1), 0);
  EXPECT_EQ(factory.EnsureMachineDword(key, OLWString(u"Flag"), 2), 0);
  EXPECT_EQ(factory.GetMachineDword(key, OLWString(u"Flag"), 9), 1u) << "an existing value is kept";
  factory.GetMachineString(value, key, OLWString(u"Flag"), OLWString(u"d"));
  EXPECT_EQ(Utf8(value), "d");
}

TEST_F(GNTOSFactoryTest, TheLocaleRecordReadsTheUsersSettingsAndRefusesOverlongTexts) {
  EXPECT_EQ(factory.GetLocaleInfo()->Get(GLocaleInfo::kLocale), 409) << "no key: the defaults";
  const std::u16string key = u"Control Panel\\International";
  // The number is read as decimal up to the first other character: 0000040C gives 40. Text that
  // starts with no digit, as x1 for iDate, gives 0.
  ASSERT_TRUE(Registry().SetString(HKEY_CURRENT_USER, key, u"Locale", u"0000040C"));
  ASSERT_TRUE(Registry().SetString(HKEY_CURRENT_USER, key, u"iCountry", u"33"));
  ASSERT_TRUE(Registry().SetString(HKEY_CURRENT_USER, key, u"iDate", u"x1"));
  ASSERT_TRUE(Registry().SetString(HKEY_CURRENT_USER, key, u"sCountry", u"France"));
  ASSERT_TRUE(Registry().SetString(HKEY_CURRENT_USER, key, u"sLongDate", std::u16string(64, u'd')));
  ASSERT_TRUE(Registry().SetDword(HKEY_CURRENT_USER, key, u"sDecimal", 44));
  std::unique_ptr<GLocaleInfo> info = factory.GetLocaleInfo();
  EXPECT_EQ(info->Get(GLocaleInfo::kLocale), 40) << "the leading digits";
  EXPECT_EQ(info->Get(GLocaleInfo::kICountry), 33);
  EXPECT_EQ(info->Get(GLocaleInfo::kIDate), 0);
  EXPECT_STREQ(info->Get(GLocaleInfo::kSCountry).Data(), "France");
  EXPECT_STREQ(info->Get(GLocaleInfo::kSLongDate).Data(), "dddd, MMMM dd, yyyy")
      << "64 characters and a terminator do not fit 128 bytes";
  EXPECT_STREQ(info->Get(GLocaleInfo::kSDecimal).Data(), ".") << "not text";
  // This value was never written, so defaults are applied value by value and not just when the
  // whole key is missing.
  EXPECT_STREQ(info->Get(GLocaleInfo::kSTime).Data(), ":");
}

// A fresh machine, as Windows sets one up, has the user's temporary folder and the
// spooler's folder: both are folders a spool file can be made in.
TEST_F(GNTOSFactoryTest, TheSpoolDirectoryComesFromThePrinterThenTheEnvironmentThenTheSpooler) {
  OLWString path;
  factory.GetSpoolDirectory(path, kDriver);
  EXPECT_EQ(Utf8(path), "C:\\Documents and Settings\\User\\Local Settings\\Temp") << "the user's TMP";
  EXPECT_TRUE(factory.CreateEmptyFile(path + OLWString(u"\\page.pg")));
  // Both variables have to go before the spooler's folder is reached. From here on each step adds
  // a source of higher rank while the lower ones stay set, so every answer shows precedence: TEMP,
  // then TMP, then the printer's own value.
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", nullptr));
  ASSERT_TRUE(SetEnvironmentVariableW(u"TEMP", nullptr));
  factory.GetSpoolDirectory(path, kDriver);
  EXPECT_EQ(Utf8(path), "C:\\WINDOWS\\system32\\spool\\PRINTERS");
  EXPECT_TRUE(factory.CreateEmptyFile(path + OLWString(u"\\page.pg")));
  ASSERT_TRUE(SetEnvironmentVariableW(u"TEMP", u"C:\\TEMP"));
  factory.GetSpoolDirectory(path, kDriver);
  EXPECT_EQ(Utf8(path), "C:\\TEMP");
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"D:\\TMP"));
  factory.GetSpoolDirectory(path, kDriver);
  EXPECT_EQ(Utf8(path), "D:\\TMP");
  ASSERT_TRUE(factory.SetPrinterString(kDriver, OLWString(u"TempDirectoryLocation"), OLWString(u"E:\\SPOOL")));
  factory.GetSpoolDirectory(path, kDriver);
  EXPECT_EQ(Utf8(path), "E:\\SPOOL");
}

TEST_F(GNTOSFactoryTest, StreamsOfEveryKindRoundTripThroughMemory) {
  for (int kind : {0, 1, 2}) {
    // The caller provides the memory. Declared before both adaptors, it is destroyed after them.
    std::vector<BYTE> buffer(64);
    std::unique_ptr<GOutputStreamAdaptor> out = factory.OpenOutputBuffer(buffer.data(), 64, kind);
    ASSERT_TRUE(out->Stream().IsGood());
    out->Stream().PutLong(0x12345678);
    // The writer is still open when the reader starts, so the value must be flushed into the
    // buffer first. Its four bytes all differ, which would expose a wrong byte order.
    out->Stream().Flush();
    std::unique_ptr<GInputStreamAdaptor> in = factory.OpenInputBuffer(buffer.data(), 64, kind);
    int32_t value = 0;
    in->Stream().GetLong(value);
    EXPECT_EQ(value, 0x12345678) << kind;
  }
}

TEST_F(GNTOSFactoryTest, TheGeneralLayerMakesNoDriverObjectsAndKnowsNoDataFile) {
  OLWString path(u"x");
  factory.GetDataFileName(path, kDriver);
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(factory.CreateJobOutput(), nullptr);
  EXPECT_EQ(factory.CreateUnicodeConverter(), nullptr);
  // The mini-installer's loader is made; with no RADURAZ.DLL beside this module it starts nothing.
  std::unique_ptr<GHelperModule> miniInstaller = factory.CreateMiniInstaller(OLWString(kPrinter), nullptr);
  // The loader object exists even when nothing was loaded, so callers have to ask IsLoaded and
  // cannot go by the pointer.
  ASSERT_NE(miniInstaller, nullptr);
  EXPECT_FALSE(miniInstaller->IsLoaded());
}

}  // namespace
}  // namespace winnt40test
