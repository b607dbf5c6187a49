// The job-storage job name the job driver makes from a document name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../DriverDoubles.h"
#include "JobDriverFixture.h"
#include "driver/GOSFactory.h"
#include "driver/GUnicodeConverter.h"
#include "driver/LocalJobStorageKey.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"
#include "winnt40/GNTOSFactory.h"

namespace driver::test {
namespace {

using namespace std::chrono;

// The local time of the tests' clock (UTC 05:06:07, one hour behind local
// time).
constexpr const char* kDate = "20260304060607";

// A coverage table of printable ASCII, Latin-1 letters and the surrogates, in
// the layout the character-map reader takes (segment count times 2 at byte 2).
std::string Coverage() {
  const uint16_t words[] = {0, 8, 8, 2, 0, 0x7E, 0x17F, 0xDFFF, 0xFFFF, 0, 0x20, 0xC0, 0xD800, 0xFFFF};
  std::string bytes(sizeof words, '\0');
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

// Widens each byte of the system code page as it stands, as a Latin-1 page
// would; or answers nothing.
class ByteWideningConverter : public GUnicodeConverter {
 public:
  explicit ByteWideningConverter(bool answers) : answers_(answers) {}
  uint16_t ToUnicode(int, uint16_t code) override { return code; }
  uint16_t FromUnicode(int, uint16_t character) override { return character; }
  int MultiByteToWide(const char* text, int length, WCHAR* output, int capacity) override {
    if (!answers_) return 0;
    const int count = std::min(length, capacity);
    for (int i = 0; i < count; ++i) output[i] = static_cast<unsigned char>(text[i]);
    return count;
  }

 private:
  bool answers_;
};

// The job driver with the converter the test gives it in place of the
// process-wide one.
class ConvertingJobDriver : public TestJobDriver {
 public:
  explicit ConvertingJobDriver(DriverServices* services) : GDriver(services, nullptr), TestJobDriver(services) {}
  GUnicodeConverter* UnicodeConverter() override { return converter.get(); }
  std::unique_ptr<GUnicodeConverter> converter;
};

// The Windows NT services, with the printer's UUID that names its per-user key.
class UuidFactory : public GNTOSFactory {
 public:
  void GetPrinterString(OLWString& value, GDriver* driver, const OLWString& name,
                        const OLWString& defaultValue) override {
    if (name == OLWString(u"PrinterUUID")) {
      value = OLWString(u"0F3E2D1C-4B5A-6978-8796-A5B4C3D2E1F0");
    } else {
      GNTOSFactory::GetPrinterString(value, driver, name, defaultValue);
    }
  }
};

struct Printing {
  bool utf8 = false;
  bool unique = false;
  const char* uniqueName = "x";
  const char* preset = nullptr;
};

class GJobDriverStorageNameTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    plat::Current<plat::Clock>().SetBiasMinutes(-60);
    plat::Current<plat::Clock>().SetManual(sys_days{year{2026} / 3 / 4} + hours{5} + minutes{6} + seconds{7});
    GOSFactory::Install(std::make_unique<UuidFactory>());
    driver_ = std::make_unique<ConvertingJobDriver>(&services_);
    driver_->SetNames(u"Office", u"Z410c", u"LPT1:");
    auto* printer = new TestPeripheralComposite(attr::kPrinter);
    const std::string coverage = Coverage();
    printer->GetAttributes()->Add(
        new GStringAttribute(OLCString(coverage.data(), static_cast<uint32_t>(coverage.size())), attr::kJobNameCoverage));
    auto* model = new TestPeripheralComposite(attr::kDriverModel);
    model->Add(printer);
    driver_->SetModel(model);
  }
  void TearDown() override {
    driver_.reset();
    GOSFactory::Install(nullptr);
    WorldTest::TearDown();
  }

  void UsePrinting(const Printing& p) {
    auto* printing = new GAttributeComposite(attr::kPrintingSettings);
    printing->Add(new GValueAttribute(p.utf8 ? 1 : 0, attr::kJobStorageUTF8));
    printing->Add(new GValueAttribute(p.unique ? 1 : 0, attr::kUseUniqueJobName));
    printing->Add(new GStringAttribute(p.uniqueName, attr::kJobStorageUniqueName));
    if (p.preset != nullptr) printing->Add(new GStringAttribute(p.preset, attr::kJobStorageText1032));
    auto settings = std::make_unique<GAttributeComposite>(attr::kDocumentSettings);
    settings->Add(printing);
    driver_->devModeSettings = std::move(settings);
    driver_->ReloadSettings();
  }

  void StoreUniqueId(const char16_t* id) {
    ASSERT_TRUE(GOSFactory::Instance()->SetUserString(LocalJobStorageKey(*driver_), OLWString(kJobStorageUniqueIdValue),
                                                      OLWString(id)));
  }

  std::string Name(const std::u16string& document) {
    const OLCString name =
        driver_->MakeJobStorageName(OLWString(document.data(), static_cast<uint32_t>(document.size())));
    return std::string(name.Data(), name.Length());
  }

  FakeServices services_;
  std::unique_ptr<ConvertingJobDriver> driver_;
};

struct Case {
  std::u16string document;
  std::string name;
};

TEST_F(GJobDriverStorageNameTest, APlainNameIsTheDocumentsUpperCasedFirst16OrElseTheDate) {
  UsePrinting({});
  const std::string date = kDate;
  const struct Case cases[] = {
      {u"C:\\Docs\\report.doc", "REPORT.DOC"},
      {u"/home/ann/notes.txt", "NOTES.TXT"},
      {u"a/b\\c.txt", "C.TXT"},
      {u"Microsoft Word - letter.doc", "LETTER.DOC"},
      {u"Microsoft Office,Word - memo", "MEMO"},
      {u"Microsoft  Word - x", "MICROSOFT  WORD "},
      {u"microsoft word - x", "MICROSOFT WORD -"},
      {u"Notes - Microsoft Word - x", "NOTES - MICROSOF"},
      {u"A very long document name.doc", "A VERY LONG DOCU"},
      {u"abcdefghijklmnop\"q", "ABCDEFGHIJKLMNOP"},
      // Empty names and names the test fails take the local date and time.
      {u"", date},
      {u"C:\\Docs\\", date},
      {u"Microsoft Word - ", date},
      {u"say \"hi\"", date},
      {u"J\u00F6rg.doc", date},
      {u"tab\tname", date},
  };
  for (const Case& c : cases) EXPECT_EQ(Name(c.document), c.name) << std::string(c.document.begin(), c.document.end());
}

TEST_F(GJobDriverStorageNameTest, AUniqueIdFollowsTheFirst13Characters) {
  UsePrinting({.unique = true});
  EXPECT_EQ(Name(u"memo"), "MEMO1") << "no stored id counts as 1";
  StoreUniqueId(u"42");
  const struct Case cases[] = {
      {u"Quarterly report 2026", "QUARTERLY REP42"},
      {u"memo", "MEMO42"},
      {u"", "202603040606042"},
  };
  for (const Case& c : cases) EXPECT_EQ(Name(c.document), c.name) << std::string(c.document.begin(), c.document.end());

  // A stored text that makes the name fail gives the plain date text.
  StoreUniqueId(u"\"");
  EXPECT_EQ(Name(u"memo"), kDate);

  UsePrinting({.unique = true, .uniqueName = ""});
  EXPECT_EQ(Name(u"memo"), "MEMO") << "no unique name, no id";
}

TEST_F(GJobDriverStorageNameTest, AUtf8NameKeepsWhatThePanelFontCoversAndOtherwiseTakesTheDate) {
  UsePrinting({.utf8 = true});
  const std::string date = kDate;
  const struct Case cases[] = {
      {u"C:\\J\u00F6rg's very long document.doc", "J\xC3\xB6rg's very long document.doc"},
      {u"Microsoft Excel - \u00C5r.xls", "\xC3\x85r.xls"},
      {u"smile \U0001F600.txt", "smile \xF0\x9F\x98\x80.txt"},
      {u"\u65E5\u672C.doc", date},
      // An unpaired surrogate fails the conversion, whichever half it is.
      {std::u16string(u"a") + char16_t{0xD83D} + u"b", date},
      {std::u16string(u"a") + char16_t{0xDE00}, date},
      // Covered, but it would end the quoted value of the job-language line.
      {u"say \"hi\"", date},
      {u"", date},
  };
  for (const Case& c : cases) EXPECT_EQ(Name(c.document), c.name) << std::string(c.document.begin(), c.document.end());

  delete driver_->GetConfiguration()->RemoveById(attr::kJobNameCoverage);
  EXPECT_EQ(Name(u"memo"), kDate) << "without a coverage table no character is covered";
}

// The id goes before a surrogate pair that the cut after 13 characters would
// split, so that the name is still text.
TEST_F(GJobDriverStorageNameTest, AUniqueIdNeverSplitsASurrogatePair) {
  UsePrinting({.utf8 = true, .unique = true});
  StoreUniqueId(u"7");
  EXPECT_EQ(Name(u"twelve chars\U0001F600 more"), "twelve chars7");
  EXPECT_EQ(Name(u"thirteen char\U0001F600"), "thirteen char7");
}

TEST_F(GJobDriverStorageNameTest, WithoutTheTimeTheStoredPresetStandsInAndWithoutEitherTheNameIsEmpty) {
  GOSFactory::Install(nullptr);
  UsePrinting({.preset = "Untitled job"});
  EXPECT_EQ(Name(u""), "UNTITLED JOB");
  EXPECT_EQ(Name(u"\"quoted\""), "UNTITLED JOB");
  EXPECT_EQ(Name(u"memo"), "MEMO");

  UsePrinting({.utf8 = true, .preset = "Ohne \"Titel\""});
  EXPECT_EQ(Name(u""), "") << "a preset that fails is not used";

  UsePrinting({});
  EXPECT_EQ(Name(u""), "");

  driver_->devModeSettings.reset();
  driver_->ReloadSettings();
  EXPECT_EQ(Name(u"C:\\memo.txt"), "MEMO.TXT") << "no settings: plain names, no id";
}

// The accessor keeps the converter it made for the process: each case runs in a
// child.
TEST_F(GJobDriverStorageNameTest, AConverterLimitsTheNameToTheSystemCodePage) {
  UsePrinting({});
  EXPECT_EQ(Name(u"\u03A9mega"), kDate) << "no converter: the name stays as it is";
  driver_->converter = std::make_unique<ByteWideningConverter>(true);
  EXPECT_EQ(Name(u"\u03A9mega"), "?MEGA");
  driver_->converter = std::make_unique<ByteWideningConverter>(false);
  EXPECT_EQ(Name(u"\u03A9mega"), kDate) << "a converter that answers nothing leaves the name";
  EXPECT_EQ(Name(u"memo"), "MEMO");
}

}  // namespace
}  // namespace driver::test
