/*
 * Checks how extension UI modules and the built-in manager fill a property sheet, and which
 * callbacks they offer to extensions. The fixture keeps one GUIData record, and the tests register
 * a scripted extension and pass that record to Initialize. A first call with 0 answers the page
 * count. The test then reserves entries, and a second call carries the room in its high word and
 * the start index in its low word. The scripts log the calls they receive, so the tests can
 * compare order as well as results.
 */
#include "settings/extensions/GExtensionUIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtensionTestSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionManager.h"
#include "settings/extensions/GExtensionUIModule.h"
#include "settings/extensions/GUIData.h"
#include "settings/extensions/KZDrvCallbacks.h"

namespace exttest {
namespace {

using fixture::ExtensionScript;
using fixture::UIModuleScript;

// The record borrows its pointers: the driver and settings belong to the base fixture, and the
// page array belongs to pages_.
class GExtensionUIManagerTest : public ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    data_.size = kGUIDataSize;
    data_.driver = driver_.get();
    data_.settings = Defaults();
    data_.pageKinds = GUIData::kDocumentPages;
  }
  // Registers KZEXTEND.DLL as an extension with a UI module and the given settings string.
  ExtensionScript& RegisterPagesExtension(const char* identifier, const char* settings) {
    ExtensionScript& script = Extension(identifier, kKZExtHasUIModule);
    script.hasDefaultSettings = true;
    script.settingsText = settings;
    // The length leaves out the terminator: the 25-character text used below is announced as 25.
    script.settingsLength = static_cast<uint16_t>(std::strlen(settings));
    EXPECT_EQ(driver_->Manager().Register(OLCString("KZEXTEND.DLL")), kExtensionOk);
    return script;
  }
  // Gives the sheet a page array of `count` zeroed entries.
  void Reserve(uint16_t count) {
    // assign may move the storage, so data_.pages has to be taken again afterwards. Zeroed entries
    // let a test recognise an untouched page by its dwFlags of 0.
    pages_.assign(count, PROPSHEETPAGEW{});
    data_.pages = pages_.data();
    data_.pageCount = count;
  }

  GUIData data_{};
  std::vector<PROPSHEETPAGEW> pages_;
};

TEST_F(GExtensionUIManagerTest, UIModulesAreUsableOnlyWithVersionTwoAndAllFiveEntryPoints) {
  UIModuleScript& script = ScriptOf<UIModuleScript>(u"KZEXTUI.DLL");
  script.pages = 3;
  GExtensionUIModule module(OLWString(u"KZEXTUI.DLL"));
  ASSERT_TRUE(module.IsLoaded());
  EXPECT_EQ(module.Initialize(&data_, 7), 3);
  EXPECT_EQ(module.ConfigToSettings(&data_), 3);
  EXPECT_EQ(module.SettingsToConfig(&data_), 4);
  EXPECT_EQ(module.Destroy(&data_), 0);
  EXPECT_STREQ(script.log.text, "initialize(7);configToSettings(0);settingsToConfig(0);destroy(0);");
  EXPECT_EQ(script.lastData, &data_);

  // Besides the two unsuitable modules and the missing one, this refuses the built-in manager's
  // name in lower case and a name with a directory part. An unloaded module still accepts
  // Initialize and answers 0 pages.
  for (const char16_t* name : {u"KZEXTUI1.DLL", u"KZEXTUI4.DLL", u"NOSUCH.DLL", u"gextensionuimanager",
                               u"..\\KZEXTUI.DLL"}) {
    // Braces are needed here: with parentheses the line would declare a function taking an
    // OLWString called name.
    GExtensionUIModule unusable{OLWString(name)};
    EXPECT_FALSE(unusable.IsLoaded());
    EXPECT_EQ(unusable.Initialize(&data_, 0), 0);
  }
  GExtensionUIModule builtIn(OLWString(u"GExtensionUIManager"));
  EXPECT_TRUE(builtIn.IsLoaded());
  EXPECT_NE(builtIn.Manager(), nullptr);
}

TEST_F(GExtensionUIManagerTest, TheBuiltInManagerCountsThenPlacesTheExtensionsPages) {
  ExtensionScript& script = RegisterPagesExtension("ext-one", "0123456789012345678901234");
  script.pageCount = 2;
  script.filledCount = 2;
  script.askedValueId = 30;
  Defaults()->Add(new GValueAttribute(23, attr::kPaperSize));
  // Drops whatever registration logged, so the comparison at the end covers the module's calls
  // alone.
  script.log.Clear();

  GExtensionUIModule module(OLWString(u"GExtensionUIManager"));
  // data_.pages is still null at this point, so the count has to work without an array.
  ASSERT_EQ(module.Initialize(&data_, 0), 2);
  Reserve(4);
  // Four entries with a start of 1 leave room for three. The two pages land in entries 1 and 2,
  // and entries 0 and 3 stay zero.
  ASSERT_EQ(module.Initialize(&data_, (4 << 16) | 1), 2);
  EXPECT_EQ(pages_[0].dwFlags, 0u) << "entries before the start stay";
  EXPECT_EQ(pages_[1].dwFlags, 0x20u);
  EXPECT_EQ(pages_[2].dwFlags, 0x21u);
  EXPECT_EQ(pages_[2].pszTemplate, MAKEINTRESOURCEW(501));
  EXPECT_NE(pages_[1].hInstance, nullptr);
  EXPECT_EQ(pages_[3].dwFlags, 0u);
  // The extension asked the driver through the callbacks it was given.
  EXPECT_EQ(script.askedValueStatus, kExtensionOk);
  // Value id 30 asks for the paper size, and the stored 23 comes back translated as 33.
  EXPECT_EQ(script.askedValue, 33);
  EXPECT_EQ(script.askedSettingsStatus, kExtensionBufferLong);
  EXPECT_STREQ(script.askedSettings, "0123456789012345678901234");

  EXPECT_EQ(module.Destroy(&data_), 0);
  // The second Initialize counts again before it fills, which is why pages(count) appears twice,
  // while the extension is queried once.
  EXPECT_STREQ(script.log.text, "query(1);pages(count);pages(count);pages(fill 2);destroyPages;");
}

TEST_F(GExtensionUIManagerTest, PagesBeyondTheReservedEntriesAreDroppedAndDeviceSheetsGetNone) {
  ExtensionScript& script = RegisterPagesExtension("ext-one", "s");
  script.pageCount = 3;
  script.filledCount = 9;  // claims more than it was given room for
  GExtensionUIManager manager;
  ASSERT_EQ(manager.Initialize(&data_, 0), 3);
  Reserve(2);
  // The room wins over both script numbers: with 3 pages offered and 9 claimed, two entries give
  // an answer of 2.
  EXPECT_EQ(manager.Initialize(&data_, (2 << 16) | 0), 2);
  EXPECT_EQ(pages_[1].dwFlags, 0x21u);

  // The device bit rules pages out even when the document bit is set beside it, and a record with
  // neither bit gets none either.
  data_.pageKinds = GUIData::kDevicePages | GUIData::kDocumentPages;
  EXPECT_EQ(manager.Initialize(&data_, 0), 0);
  data_.pageKinds = 0;
  EXPECT_EQ(manager.Initialize(&data_, 0), 0);
}

// A record of another size is laid out differently: the manager reads nothing of it,
// neither for the count nor for the fill.
TEST_F(GExtensionUIManagerTest, ARecordWithAnotherSizeFieldIsRefused) {
  ExtensionScript& script = RegisterPagesExtension("ext-one", "s");
  script.pageCount = 2;
  GExtensionUIManager manager;
  for (uint32_t size : {0u, kGUIDataSize - 1, kGUIDataSize + 4, 60u}) {
    // The literal 60 may equal kGUIDataSize, and then it is the accepted size and no case for this
    // test.
    if (size == kGUIDataSize) continue;
    data_.size = size;
    data_.pages = nullptr;
    EXPECT_EQ(manager.Initialize(&data_, 0), 0) << size;
    Reserve(2);
    EXPECT_EQ(manager.Initialize(&data_, 2 << 16), 0) << size;
    EXPECT_EQ(pages_[0].dwFlags, 0u);
  }
  EXPECT_EQ(manager.CurrentSheet(), nullptr);
  // Searches for page calls instead of comparing the whole log, because the log was not cleared
  // after registration.
  EXPECT_EQ(std::string(script.log.text).find("pages("), std::string::npos) << script.log.text;
}

TEST_F(GExtensionUIManagerTest, SettingsStringsAreCopiedWithoutATerminatorAndTheStatusComparesLengths) {
  RegisterPagesExtension("ext-one", "0123456789012345678901234");
  GExtensionUIManager manager;
  (void)manager.Initialize(&data_, 0);
  char buffer[32];
  // The # filling shows where writing stopped: a terminator or an extra character would replace
  // the first # after the text.
  std::memset(buffer, '#', sizeof buffer);
  // The stored text has 25 characters. Room for 10 gives the first 10 and BufferShort, room for 30
  // gives all 25 and BufferLong, and just 25 gives Ok. BufferLong therefore still delivers the
  // complete text.
  EXPECT_EQ(KZDrv_UIGetExtSettings(buffer, 10, "ext-one", &manager), kExtensionBufferShort);
  EXPECT_EQ(std::string(buffer, 11), "0123456789#");
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(KZDrv_UIGetExtSettings(buffer, 30, "ext-one", &manager), kExtensionBufferLong);
  EXPECT_EQ(std::string(buffer, 26), "0123456789012345678901234#");
  EXPECT_EQ(KZDrv_UIGetExtSettings(buffer, 25, "ext-one", &manager), kExtensionOk);
  EXPECT_EQ(KZDrv_UIGetExtSettings(buffer, 25, "ext-two", &manager), kExtensionNotFound);
  EXPECT_EQ(KZDrv_UIGetExtSettings(buffer, 25, "ext-one", nullptr), kExtensionNoValue);
}

TEST_F(GExtensionUIManagerTest, SettingsAreChangedOnlyForARegisteredExtensionAndAtMostFiftyCharacters) {
  RegisterPagesExtension("ext-one", "old");
  GExtensionUIManager manager;
  (void)manager.Initialize(&data_, 0);
  // The dump is compared after the three refused calls to prove that none of them altered the
  // stored settings.
  const std::string before = Dump(Defaults());
  EXPECT_EQ(KZDrv_UISetExtSettings("123456789012345678901234567890123456789012345678901", 51, "ext-one", &manager),
            kExtensionSettingsTooLong);
  // An unknown identifier answers NoValue when setting, but NotFound when getting.
  EXPECT_EQ(KZDrv_UISetExtSettings("new", 3, "ext-two", &manager), kExtensionNoValue);
  EXPECT_EQ(KZDrv_UISetExtSettings("new", 3, "ext-one", nullptr), kExtensionNoValue);
  EXPECT_EQ(Dump(Defaults()), before);
  EXPECT_EQ(manager.Extensions().Settings(0), "old");

  EXPECT_EQ(KZDrv_UISetExtSettings("newer", 5, "ext-one", &manager), kExtensionOk);
  EXPECT_EQ(manager.Extensions().Settings(0), "newer");
  // A second set rebuilt from the default settings proves that the new text reached the stored
  // list and not just the manager's own set.
  GExtensionSet stored;
  stored.RebuildFrom(Defaults());
  EXPECT_EQ(stored.Settings(0), "newer");
}

TEST_F(GExtensionUIManagerTest, TheDriversQueryInterfaceGivesTheUICallbacksForFiftyOnly) {
  KZDrvUITable table{};
  EXPECT_EQ(KZDrv_QueryInterface(49, &table), kExtensionNotSupported);
  // A refused query leaves the caller's table as it was.
  EXPECT_EQ(table.getValue, nullptr);
  EXPECT_EQ(KZDrv_QueryInterface(50, nullptr), kExtensionNoValue);
  ASSERT_EQ(KZDrv_QueryInterface(50, &table), kExtensionOk);
  EXPECT_EQ(table.getValue, &KZDrv_UIGetValue);
  EXPECT_EQ(table.getExtSettings, &KZDrv_UIGetExtSettings);
  EXPECT_EQ(table.setExtSettings, &KZDrv_UISetExtSettings);
  int16_t value = 0;
  EXPECT_EQ(KZDrv_UIGetValue(30, &value, nullptr), kExtensionNoValue);
  EXPECT_EQ(KZDrv_SetExtSettings("x", 1, "ext-one", nullptr), kExtensionNotSupported);
}

TEST_F(GExtensionUIManagerTest, ExtensionIndexesOutsideTheRangeOrWithGapsAreRefused) {
  MPersistentObject* list = Defaults()->FindById(attr::kExtensionList);
  list->RemoveAll();
  // Index 0 is accepted, 2 has no 1 before it, 7 is further out still, and the repeated 0 adds no
  // second extension, so the count ends at 1.
  for (int16_t index : {0, 2, 7, 0}) {
    const GExtensionDescriptor descriptor = GExtensionDescriptor::FromBytes([&] {
      GExtensionDescriptor::Bytes bytes{};
      // The identifier sits at byte 40. Both words have five letters, and the zeroed bytes behind
      // them end the string.
      std::memcpy(bytes.data() + 40, index == 0 ? "first" : "later", 5);
      return bytes;
    }());
    list->Add(descriptor.NewEntry(index).release());
  }
  GExtensionSet set;
  set.RebuildFrom(Defaults());
  EXPECT_EQ(set.Count(), 1);
  EXPECT_EQ(set.Descriptor(0)->Identifier(), "first");
  EXPECT_EQ(set.Descriptor(2), nullptr);
}

}  // namespace
}  // namespace exttest
