/*
 * Checks how watermark records are made from a resource module, stored for a printer, kept apart
 * for a user, merged and drawn. Most tests change the settings object a driver hands out, store it
 * with ApplySettings and read it back through another driver object, so that what they compare has
 * been through storage. The user's pool is merged in when SetLocalWatermarks(1) comes before
 * SetDevMode. In a merged pool origin 1 marks the printer's records and 2 the user's, and storing
 * sends each record to its own pool by that mark. The helpers turn a pool into plain values that
 * can be compared whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "UIDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiControl.h"
#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/Spooler.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "driver/GDefaultWatermarks.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

constexpr const char16_t* kUuid = u"6B29FC40-CA47-1067-B31D-00DD010662DA";
// The UUID in this path has to equal kUuid, which SetUp stores as the printer's own; otherwise the
// tests would read and write a key the driver does not use.
constexpr const char16_t* kUserPoolKey =
    u"Software\\Corvanne\\6B29FC40-CA47-1067-B31D-00DD010662DA\\LocalWatermarkPoolData";
constexpr const char16_t* kUserPoolValue = u"LocalWatermarkPool";
// "ＭＳ Ｐ明朝" in code page 932.
constexpr const char* kJapaneseFace = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";

// What a test reads of one watermark record.
struct Seen {
  std::string name;
  std::string text;
  // -1 when the record has no size to read.
  int16_t size;
  // 0 when the record has no origin to read, as with fresh defaults; 1 for the printer's and 2 for
  // the user's once the pools have been merged.
  int16_t origin;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{\"" << seen.name << "\", \"" << seen.text << "\", " << seen.size << ", " << seen.origin << "}";
}

std::string Text(MPersistentObject& record, int32_t id) {
  const OLCString* text = AttributeAccess::String(&record, id);
  return text == nullptr ? std::string("<none>") : std::string(text->Data(), text->Length());
}

// The pointers are borrowed from the pool and are good only while it lives and keeps those
// children. A null pool gives an empty list, so a missing pool and an empty one look alike here.
std::vector<MPersistentObject*> RecordsOf(MPersistentObject* pool) {
  std::vector<MPersistentObject*> records;
  if (pool == nullptr) return records;
  std::unique_ptr<MCountedPtrIterator> children(pool->NewIterator());
  while (children->Advance()) records.push_back(children->Current());
  return records;
}

std::vector<Seen> SeenIn(MPersistentObject* pool) {
  std::vector<Seen> seen;
  for (MPersistentObject* record : RecordsOf(pool)) {
    seen.push_back({Text(*record, attr::kWatermarkName), Text(*record, attr::kWatermarkText),
                    AttributeAccess::Value(record, attr::kWMFontSize).value_or(-1),
                    AttributeAccess::Value(record, attr::kWatermarkOrigin).value_or(0)});
  }
  return seen;
}

// Null when the settings, their driver data or the pool is missing. The pool is looked up afresh
// on each call, which matters where a call in between has created it.
MPersistentObject* PoolOf(MPersistentObject* settings) {
  MPersistentObject* data = settings == nullptr ? nullptr : settings->FindById(attr::kDriverData);
  return data == nullptr ? nullptr : data->FindById(attr::kWatermarkPool);
}

// The caller owns the record until it is added to a pool. Origin 2 is what makes storing treat it
// as the user's. The order of the Add calls is part of the stored form, so records compared byte
// for byte should all be built here.
GAttributeComposite* UserRecord(const char* name, const char* text, int16_t size) {
  auto* record = new GAttributeComposite(attr::kWatermarkRecord);
  record->Add(new GStringAttribute(name, attr::kWatermarkName));
  record->Add(new GStringAttribute(text, attr::kWatermarkText));
  record->Add(new GValueAttribute(size, attr::kWMFontSize));
  record->Add(new GValueAttribute(2, attr::kWatermarkOrigin));
  return record;
}

plat::Registry& Registry() { return plat::Current<plat::Registry>(); }

// For example, "LocalWatermarkPool" and 0 give "LocalWatermarkPool:0". Decimal digits are plain
// ASCII, so copying them char by char into UTF-16 is enough.
std::u16string ChunkName(const char16_t* name, size_t index) {
  const std::string digits = std::to_string(index);
  return std::u16string(name) + u":" + std::u16string(digits.begin(), digits.end());
}

// A blob as stored under a name: its chunk count, then its chunks of 248 bytes.
std::vector<BYTE> Blob(HKEY root, std::u16string_view key, const char16_t* name) {
  std::vector<BYTE> bytes;
  // Without a count the loop does not run and the blob is empty, so a test that compares two blobs
  // must also check that there is something in them.
  const DWORD count = Registry().GetDword(root, key, name).value_or(0);
  for (DWORD index = 0; index < count; ++index) {
    const std::optional<plat::RegistryValue> chunk = Registry().GetValue(root, key, ChunkName(name, index));
    if (chunk) bytes.insert(bytes.end(), chunk->data.begin(), chunk->data.end());
  }
  return bytes;
}

void PutBlob(HKEY root, std::u16string_view key, const char16_t* name, const std::vector<BYTE>& bytes) {
  // There is always a last chunk shorter than 248 bytes, if need be an empty one: 6 bytes make one
  // chunk, 500 make three (248, 248 and 4), and exactly 248 make two, the second empty.
  const size_t count = bytes.size() / 248 + 1;
  for (size_t index = 0; index < count; ++index) {
    const size_t start = index * 248;
    const size_t length = std::min<size_t>(248, bytes.size() - start);
    ASSERT_TRUE(Registry().SetValue(root, key, ChunkName(name, index), REG_BINARY,
                                    std::span<const BYTE>(bytes.data() + start, length)));
  }
  // The count goes in last, after every chunk was accepted. When a shorter blob replaces a longer
  // one, old chunks may stay behind under higher numbers, but the new count keeps readers from
  // reaching them.
  ASSERT_TRUE(Registry().SetDword(root, key, name, static_cast<DWORD>(count)));
}

class WatermarkPoolTest : public UIDriverTest {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    // The base set-up may have skipped the test without a data file in place, and MakeDriver would
    // then fail for lack of a model.
    if (IsSkipped()) return;
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    ASSERT_NE(driver_, nullptr);
    // The user's pool is kept under a key that contains this UUID; a fixed one lets the tests name
    // that key in kUserPoolKey.
    ASSERT_TRUE(factory_->SetPrinterString(driver_.get(), OLWString(u"PrinterUUID"), OLWString(kUuid)));
    ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
    KeepDevMode();
  }
  // Makes the driver's DEVMODE the printer's, as the printer's initialisation does, so
  // that later driver objects take it instead of storing fresh settings again.
  void KeepDevMode() {
    HANDLE printer = driver_->GetPrinterHandle();
    // SetPrinterW at level 2 takes the whole structure, so the current one is read first and only
    // its DEVMODE is exchanged. The strings it points to lie in this same buffer, which therefore
    // has to live until the call below.
    std::vector<BYTE> record =
        TwoCall([&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, buffer, size, needed); });
    // The DEVMODE is lent, not copied into the buffer; it still belongs to the driver's handler.
    reinterpret_cast<PRINTER_INFO_2W*>(record.data())->pDevMode = driver_->GetDevModeHandler()->GetDevMode();
    ASSERT_TRUE(SetPrinterW(printer, 2, record.data(), 0));
  }
  // The printer's pool as a fresh driver object reads it from the printer's data.
  std::vector<Seen> StoredPrinterPool() {
    // A new object has none of the settings held in memory by the driver under test, so what it
    // finds must have been stored. SeenIn copies the values out before data is destroyed on
    // return.
    std::unique_ptr<GNTUIDriver> fresh = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
    std::unique_ptr<MPersistentObject> data = fresh->LoadSettingsObject(attr::kDriverData);
    return SeenIn(data == nullptr ? nullptr : data->FindById(attr::kWatermarkPool));
  }
  // Puts a copy of a module the build made into the driver's directory under the name
  // given (the driver's own resource module by default); its path there.
  std::u16string PlaceModule(const char* builtName, const char16_t* name = u"Z410RES.DLL") {
    OLWString directory;
    factory_->GetModuleDirectory(directory);
    const std::u16string path = std::u16string(directory.Data(), directory.Length()) + u"\\" + name;
    std::ifstream in(std::filesystem::path(::test::ModuleDir()) / builtName, std::ios::binary);
    EXPECT_TRUE(in) << builtName;
    // The bytes are read from the build's directory on the real disk and written into the
    // simulated file system, where the driver looks for its modules.
    WriteFile(path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return path;
  }

  std::unique_ptr<GNTUIDriver> driver_;
};

TEST_F(WatermarkPoolTest, DefaultRecordsComeFromTheResourceModuleInItsCodePagesFont) {
  const std::u16string path = PlaceModule("KZJPNRES.DLL", u"KZJPNRES.DLL");
  HMODULE japanese = LoadLibraryW(path.c_str());
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(GDefaultWatermarks::ResourceCodePage(OLWString(path.c_str())), 932u);
  GAttributeComposite pool(attr::kWatermarkPool);
  GDefaultWatermarks::AppendTo(pool, japanese, 932, 200);
  // The module is gone before the records are read, so they must hold their own copies of its
  // strings.
  FreeLibrary(japanese);
  // The module lacks the Confidential name and the SAMPLE size: the record before lends
  // them. "220pt" is read as far as it is a number.
  const std::vector<Seen> expected = {
      {"", " (none)", 80, 0}, {"", " (none)", 90, 0}, {"SAMPLE", "SAMPLE", 90, 0}, {"Draft", "Draft", 220, 0}};
  EXPECT_EQ(SeenIn(&pool), expected);
  // The children are compared as a sequence, so a record with the right attributes in another
  // order fails too.
  const std::vector<int32_t> order = {attr::kWatermarkName,  attr::kWatermarkText,    attr::kWMFont,
                                      attr::kWMFontCharSet,  attr::kWMFontStyle,      attr::kWMFontWeight,
                                      attr::kWMFontSize,     attr::kWMFontWidth,      attr::kWMFontEscapement,
                                      attr::kWMCustomAngle,  attr::kWMOffsetX,        attr::kWMOffsetY,
                                      attr::kWMShadeLevel,   attr::kWMColorRed,       attr::kWMColorGreen,
                                      attr::kWMColorBlue,    attr::kWatermarks};
  const int16_t styles[] = {0, 1, 1, 1};
  // These values follow the watermark and not its place in the pool: the third record, SAMPLE, has
  // 3 and the fourth, Draft, has 2.
  const int16_t predefined[] = {0, 1, 3, 2};
  size_t index = 0;
  for (MPersistentObject* record : RecordsOf(&pool)) {
    std::vector<int32_t> ids;
    for (MPersistentObject* child : RecordsOf(record)) ids.push_back(child->Id());
    EXPECT_EQ(ids, order);
    EXPECT_EQ(Text(*record, attr::kWMFont), kJapaneseFace);
    EXPECT_EQ(AttributeAccess::Value(record, attr::kWMFontCharSet), 128);
    EXPECT_EQ(AttributeAccess::Value(record, attr::kWMFontStyle), styles[index]);
    EXPECT_EQ(AttributeAccess::Value(record, attr::kWatermarks), predefined[index]);
    EXPECT_EQ(AttributeAccess::Value(record, attr::kWMFontEscapement), 1);
    // The one level given to AppendTo, 200, ends up in the shade and in all three colours.
    for (int32_t id : {attr::kWMShadeLevel, attr::kWMColorRed, attr::kWMColorGreen, attr::kWMColorBlue}) {
      EXPECT_EQ(AttributeAccess::Value(record, id), 200);
    }
    ++index;
  }
}

TEST_F(WatermarkPoolTest, EachCodePageHasItsCharacterSetAndFace) {
  struct Case {
    uint32_t codePage;
    BYTE charSet;
    std::string face;
  };
  // Faces are compared as raw bytes. A code page may have a character set of its own and still use
  // Arial, as 1361 does with 130. Page 0, the answer for a module that cannot be read, shares 255
  // and Arial with 437.
  const Case cases[] = {{874, 222, "Arial"},          {932, 128, kJapaneseFace},  {936, 134, "\xcb\xce\xcc\xe5"},
                        {949, 129, "\xb9\xd9\xc5\xc1"}, {950, 136, "\xb7\x73\xb2\xd3\xa9\xfa\xc5\xe9"},
                        {1200, 0, "Arial"},           {1252, 0, "Arial"},         {1250, 238, "Arial"},
                        {1251, 204, "Arial"},         {1253, 161, "Arial"},       {1254, 162, "Arial"},
                        {1255, 177, "Arial"},         {1256, 178, "Arial"},       {1257, 186, "Arial"},
                        {1361, 130, "Arial"},         {437, 255, "Arial"},        {0, 255, "Arial"}};
  for (const Case& c : cases) {
    const GDefaultWatermarks::Font font = GDefaultWatermarks::FontFor(c.codePage);
    EXPECT_EQ(font.charSet, c.charSet) << c.codePage;
    EXPECT_EQ(font.face, c.face) << c.codePage;
  }
  // A module without version resource, or no module at all.
  EXPECT_EQ(GDefaultWatermarks::ResourceCodePage(OLWString(u"C:\\nowhere\\Z410RES.DLL")), 0u);
}

TEST_F(WatermarkPoolTest, AnEmptyPrinterPoolGetsTheDefaultsOnceAndTheyAreStored) {
  PlaceModule("KZUIRES.DLL");
  // The model's driver data holds no pool: the first defaults make it.
  MPersistentObject* settings = driver_->GetDefaultSettings();
  EXPECT_EQ(PoolOf(settings), nullptr);
  // The call changes the driver's own settings in place; nothing is expected in the printer's data
  // until ApplySettings below.
  EXPECT_EQ(driver_->CreateDefaultWatermarks(), 1);
  const std::vector<Seen> defaults = {{"", " (none)", 80, 0},
                                      {"Confidential", "Confidential", 90, 0},
                                      {"SAMPLE", "SAMPLE", 140, 0},
                                      {"Draft", "Draft", 220, 0}};
  EXPECT_EQ(SeenIn(PoolOf(settings)), defaults);
  // The module's code page is 1252; the model names no level.
  for (MPersistentObject* record : RecordsOf(PoolOf(settings))) {
    EXPECT_EQ(Text(*record, attr::kWMFont), "Arial");
    EXPECT_EQ(AttributeAccess::Value(record, attr::kWMFontCharSet), 0);
    EXPECT_EQ(AttributeAccess::Value(record, attr::kWMShadeLevel), GDefaultWatermarks::kDefaultLevel);
  }
  // A pool that holds records is left as it is.
  EXPECT_EQ(driver_->CreateDefaultWatermarks(), 1);
  // Had the second call appended again, there would be eight records here instead of four.
  EXPECT_EQ(SeenIn(PoolOf(settings)), defaults);
  // Storing and then reading through a fresh driver shows that the defaults reach the printer's
  // data and do not just sit in this object's memory.
  ASSERT_EQ(driver_->ApplySettings(settings, 1), 1);
  EXPECT_EQ(StoredPrinterPool(), defaults);
}

TEST_F(WatermarkPoolTest, TheDocumentsWatermarkComesFromThePrintersSettingsAndIsDrawnOnItsFirstPage) {
  PlaceModule("KZUIRES.DLL");
  MPersistentObject* settings = driver_->GetDefaultSettings();
  ASSERT_EQ(driver_->CreateDefaultWatermarks(), 1);
  // The document options choose the watermark in place of the model's choice.
  if (settings->FindById(attr::kDocumentOptions) == nullptr) settings->Add(new GAttributeComposite(attr::kDocumentOptions));
  MPersistentObject* options = settings->FindById(attr::kDocumentOptions);
  ASSERT_NE(options, nullptr);
  // RemoveById hands the removed child to the caller, so it is deleted here. If there was none,
  // deleting null does nothing.
  delete options->RemoveById(attr::kSelectedWatermark);
  auto* selected = new GAttributeComposite(attr::kSelectedWatermark);
  selected->Add(new GValueAttribute(1, attr::kWMFirstPageOnly));
  selected->Add(new GValueAttribute(0, attr::kSelectedWatermarkFlag));
  selected->Add(new GStringAttribute("Confidential", attr::kSelectedWatermarkName));
  options->Add(selected);
  // This has to come after the options are changed, since the mode checked next is taken from
  // them.
  EXPECT_EQ(driver_->PrepareWatermark(), 1);
  EXPECT_EQ(driver_->Watermark().Mode(), GNTWatermark::kFirstPageOnly);

  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  // The page number decides whether a first-page watermark is drawn, so the counter starts afresh
  // and each page is counted before its DrawWatermark call.
  driver_->ResetPageCounter();
  for (int page = 1; page <= 2; ++page) {
    driver_->CountPageStarted();
    // The answer is 1 on page 2 as well, although nothing is drawn there; only the log below tells
    // the two pages apart.
    EXPECT_EQ(driver_->DrawWatermark(dc), 1);
  }
  std::vector<std::string> texts;
  for (const std::string& line : plat::PrinterDcLog(dc)) {
    // Keeps the line from its first quotation mark on, so the comparison looks at the text drawn
    // and not at the coordinates or other arguments before it.
    if (line.starts_with("ExtTextOutW")) texts.push_back(line.substr(line.find('"')));
  }
  // Two pages but a single entry: the text was drawn once.
  EXPECT_EQ(texts, std::vector<std::string>{"\"Confidential\""});
  DeleteDC(dc);
}

TEST_F(WatermarkPoolTest, WithoutResourceModuleTheDefaultsTakeTheirFallbacks) {
  MPersistentObject* settings = driver_->GetDefaultSettings();
  // The answer 0 reports that there was no module to read, yet four records are still made, with
  // empty names and texts and size 100.
  EXPECT_EQ(driver_->CreateDefaultWatermarks(), 0);
  const std::vector<Seen> fallbacks(4, Seen{"", "", 100, 0});
  EXPECT_EQ(SeenIn(PoolOf(settings)), fallbacks);
  // 255 is also what FontFor gives for code page 0, the answer when a module's code page cannot be
  // found.
  EXPECT_EQ(AttributeAccess::Value(RecordsOf(PoolOf(settings)).front(), attr::kWMFontCharSet), 255);
}

TEST_F(WatermarkPoolTest, TheUsersOwnRecordsAreKeptInTheUsersPoolOnly) {
  MPersistentObject* settings = driver_->GetDefaultSettings();
  (void)driver_->CreateDefaultWatermarks();
  ASSERT_EQ(driver_->ApplySettings(settings, 1), 1);
  const std::vector<Seen> printers = StoredPrinterPool();

  std::unique_ptr<GNTUIDriver> user = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  // Switched on before SetDevMode, so that the settings come up with both pools merged and storing
  // them later may write the user's pool.
  user->SetLocalWatermarks(1);
  ASSERT_EQ(user->SetDevMode(nullptr), 1);
  MPersistentObject* merged = user->GetDefaultSettings();
  PoolOf(merged)->Add(UserRecord("Mine", "MINE", 60));
  ASSERT_EQ(user->ApplySettings(merged, 1), 1);
  // The printer's pool is stored without the user's record (its records marked as the
  // printer's); the user's pool holds only the user's.
  std::vector<Seen> marked = printers;
  // The records were stored with origin 0. Going through the merge marks them as the printer's, so
  // they come back with 1 and are otherwise unchanged.
  for (Seen& seen : marked) seen.origin = 1;
  EXPECT_EQ(StoredPrinterPool(), marked);

  // Loaded through the first driver object, which took no part in the change: the pool belongs to
  // the user and the printer, not to the object that stored it.
  std::unique_ptr<MPersistentObject> own = factory_->LoadNamedObject(driver_.get(), driver_->GetLocalWatermarkPoolPath(), 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Id(), attr::kWatermarkPool);
  EXPECT_EQ(SeenIn(own.get()), (std::vector<Seen>{{"Mine", "MINE", 60, 2}}));
  // Stored as the factory stores that pool, byte for byte.
  GAttributeComposite expected(attr::kWatermarkPool);
  expected.Add(UserRecord("Mine", "MINE", 60));
  // Serial numbers are cleared so that the byte comparison does not depend on which numbers these
  // particular objects were given.
  expected.ClearSerialNumbers();
  ASSERT_TRUE(factory_->SaveNamedObject(driver_.get(), OLWString(u"expected"), expected));
  const std::vector<BYTE> stored = Blob(HKEY_CURRENT_USER, kUserPoolKey, kUserPoolValue);
  // Blob gives an empty result for a missing value, and two missing values would compare equal
  // below.
  EXPECT_FALSE(stored.empty());
  // The two copies lie under different roots and names but are cut into chunks in the same way, so
  // the joined bytes can be compared directly.
  EXPECT_EQ(stored, Blob(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(kPrinter), u"expected"));
}

TEST_F(WatermarkPoolTest, AUsersRecordReplacesThePrintersRecordOfItsNameInTheMergedPool) {
  MPersistentObject* settings = driver_->GetDefaultSettings();
  PlaceModule("KZUIRES.DLL");
  (void)driver_->CreateDefaultWatermarks();
  ASSERT_EQ(driver_->ApplySettings(settings, 1), 1);
  GAttributeComposite own(attr::kWatermarkPool);
  // This name is also one of the defaults, while "Mine" below is not: one record has to replace,
  // the other to be added.
  own.Add(UserRecord("Draft", "MY DRAFT", 70));
  own.Add(UserRecord("Mine", "MINE", 60));
  ASSERT_TRUE(driver_->StoreLocalWatermarkPool(own));

  // The printer keeps no DEVMODE yet: the reader starts from fresh settings and stores
  // them, which must not wipe the user's pool it never merged.
  std::unique_ptr<GNTUIDriver> reader = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  reader->SetLocalWatermarks(1);
  ASSERT_EQ(reader->SetDevMode(nullptr), 1);
  // Four printer's records and two of the user's make five, because the user's Draft takes the
  // place of the printer's, fourth in the pool, with its own text, size and origin. Mine has no
  // counterpart and goes to the end.
  const std::vector<Seen> merged = {{"", " (none)", 80, 1},
                                    {"Confidential", "Confidential", 90, 1},
                                    {"SAMPLE", "SAMPLE", 140, 1},
                                    {"Draft", "MY DRAFT", 70, 2},
                                    {"Mine", "MINE", 60, 2}};
  EXPECT_EQ(SeenIn(PoolOf(reader->GetDefaultSettings())), merged);
  // Without the user's pool in use, the printer's pool is all there is.
  std::unique_ptr<GNTUIDriver> shared = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  // The switch was left alone on this object, so the count stays at the printer's four even though
  // the user's pool exists.
  ASSERT_EQ(shared->SetDevMode(nullptr), 1);
  EXPECT_EQ(SeenIn(PoolOf(shared->GetDefaultSettings())).size(), 4u);
}

// Fresh settings (first use, a foreign DEVMODE) never had the user's pool merged in:
// storing them keeps the user's watermarks instead of wiping them.
TEST_F(WatermarkPoolTest, FreshSettingsStoredForAUserLeaveTheUsersPoolAsItIs) {
  GAttributeComposite own(attr::kWatermarkPool);
  own.Add(UserRecord("Mine", "MINE", 60));
  ASSERT_TRUE(driver_->StoreLocalWatermarkPool(own));
  // Switched on only now, after SetUp has already loaded the settings, so nothing in this driver
  // has merged the user's pool.
  driver_->SetLocalWatermarks(1);
  // The caller owns these settings, unlike those from GetDefaultSettings, which stay with the
  // driver.
  std::unique_ptr<MPersistentObject> fresh(driver_->CreateDocumentSettings());
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(driver_->ApplySettings(fresh.get(), 1), 1);
  std::unique_ptr<MPersistentObject> kept =
      factory_->LoadNamedObject(driver_.get(), driver_->GetLocalWatermarkPoolPath(), 0);
  EXPECT_EQ(SeenIn(kept.get()), (std::vector<Seen>{{"Mine", "MINE", 60, 2}}));
}

TEST_F(WatermarkPoolTest, ADamagedUserPoolIsRefusedAndThePrintersPoolStays) {
  MPersistentObject* settings = driver_->GetDefaultSettings();
  (void)driver_->CreateDefaultWatermarks();
  ASSERT_EQ(driver_->ApplySettings(settings, 1), 1);
  const std::vector<Seen> printers = StoredPrinterPool();
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // Carries the pool's id but is a single value and not a composite, so a check of the id alone
  // would let it through.
  GValueAttribute notAPool(5, attr::kWatermarkPool);
  ASSERT_TRUE(factory_->SaveNamedObject(driver_.get(), OLWString(u"notAPool"), notAPool));
  // The opposite case: a composite with a good record in it, but under another id.
  GAttributeComposite wrongId(attr::kDriverData);
  wrongId.Add(UserRecord("Mine", "MINE", 60));
  ASSERT_TRUE(factory_->SaveNamedObject(driver_.get(), OLWString(u"wrongId"), wrongId));
  // The factory writes these objects into the printer's data. Reading the raw bytes back gives
  // blobs in the true stored format, which can then be planted as the user's pool.
  auto stored = [&](const char16_t* name) {
    return Blob(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(kPrinter), name);
  };
  GAttributeComposite valid(attr::kWatermarkPool);
  valid.Add(UserRecord("Mine", "MINE", 60));
  ASSERT_TRUE(factory_->SaveNamedObject(driver_.get(), OLWString(u"valid"), valid));
  std::vector<BYTE> cut = stored(u"valid");
  // Half of a valid blob begins correctly and breaks off, so the damage shows only partway through
  // reading.
  cut.resize(cut.size() / 2);
  const Case cases[] = {{"garbage", {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01}},
                        {"cut short", cut},
                        {"not a composite", stored(u"notAPool")},
                        {"composite of another id", stored(u"wrongId")}};
  for (const Case& c : cases) {
    PutBlob(HKEY_CURRENT_USER, kUserPoolKey, kUserPoolValue, c.bytes);
    std::unique_ptr<GNTUIDriver> reader = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
    reader->SetLocalWatermarks(1);
    ASSERT_EQ(reader->SetDevMode(nullptr), 1) << c.name;
    // The reader still marks the printer's records with 1 although it got nothing from the user's
    // pool.
    std::vector<Seen> marked = printers;
    for (Seen& seen : marked) seen.origin = 1;
    EXPECT_EQ(SeenIn(PoolOf(reader->GetDefaultSettings())), marked) << c.name;
    // The stored records still have origin 0, so refusing the user's pool did not cause the
    // printer's pool to be written again.
    EXPECT_EQ(StoredPrinterPool(), printers) << c.name;
  }
  // The same bytes whole are taken.
  PutBlob(HKEY_CURRENT_USER, kUserPoolKey, kUserPoolValue, stored(u"valid"));
  std::unique_ptr<GNTUIDriver> reader = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  reader->SetLocalWatermarks(1);
  ASSERT_EQ(reader->SetDevMode(nullptr), 1);
  EXPECT_EQ(SeenIn(PoolOf(reader->GetDefaultSettings())).back(), (Seen{"Mine", "MINE", 60, 2}));
}

// A stored record of the user's may hold its origin as an attribute of another kind: merged,
// it is the user's all the same, and stored again it goes to the user's pool, never into the
// printer's shared data.
TEST_F(WatermarkPoolTest, AUsersRecordWhoseOriginIsOfAnotherKindStaysTheUsers) {
  MPersistentObject* settings = driver_->GetDefaultSettings();
  (void)driver_->CreateDefaultWatermarks();
  ASSERT_EQ(driver_->ApplySettings(settings, 1), 1);
  const size_t printers = StoredPrinterPool().size();

  struct Case {
    const char* name;
    // Owned by nobody until it is added to a record in the loop below, so each entry may be used
    // only once.
    MPersistentObject* origin;
  };
  const Case cases[] = {{"Text", new GStringAttribute("2", attr::kWatermarkOrigin)},
                        {"Range", new GRangeAttribute(0, 1, 1, 1, attr::kWatermarkOrigin)}};
  GAttributeComposite own(attr::kWatermarkPool);
  for (const Case& c : cases) {
    auto* record = UserRecord(c.name, c.name, 60);
    // The plain origin from UserRecord is removed and destroyed first, so the record holds just
    // the one of the other kind.
    std::unique_ptr<MPersistentObject>(record->RemoveById(attr::kWatermarkOrigin)).reset();
    record->Add(c.origin);
    own.Add(record);
  }
  ASSERT_TRUE(driver_->StoreLocalWatermarkPool(own));

  std::unique_ptr<GNTUIDriver> user = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  user->SetLocalWatermarks(1);
  ASSERT_EQ(user->SetDevMode(nullptr), 1);
  MPersistentObject* merged = user->GetDefaultSettings();
  // SeenIn reads the origin as a number, so both records must show a plain 2 after the merge,
  // whatever kind they were stored with.
  const std::vector<Seen> mine = {{"Text", "Text", 60, 2}, {"Range", "Range", 60, 2}};
  const std::vector<Seen> seen = SeenIn(PoolOf(merged));
  ASSERT_EQ(seen.size(), printers + mine.size());
  // The user's records have names the printer's lack, so they follow the printer's, in the order
  // they were stored.
  EXPECT_EQ(std::vector<Seen>(seen.end() - 2, seen.end()), mine);

  ASSERT_EQ(user->ApplySettings(merged, 1), 1);
  for (const Seen& stored : StoredPrinterPool()) EXPECT_EQ(stored.origin, 1) << stored.name;
  // With the count as before and every origin 1, neither of the user's records has slipped into
  // the printer's pool.
  EXPECT_EQ(StoredPrinterPool().size(), printers);
  std::unique_ptr<MPersistentObject> kept =
      factory_->LoadNamedObject(driver_.get(), driver_->GetLocalWatermarkPoolPath(), 0);
  EXPECT_EQ(SeenIn(kept.get()), mine);
}

}  // namespace
}  // namespace winnt40test
