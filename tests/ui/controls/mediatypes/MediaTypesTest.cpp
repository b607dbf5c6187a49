// The paper type group of the Paper tab ("Type is:") on the real document sheet: which
// types it lists, how a stored key shows, and what a choice stores.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "winnt40/FeaturePagesFixture.h"
#include "winnt40/SettingChoices.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/media/GFormToTrayDatabase.h"
#include "platform/windows/UserActions.h"
#include "settings/extensions/GUIData.h"
#include "ui/controls/mediatypes/GMediaTypeWrapper.h"
#include "ui/dialogs/GPropertyPage.h"
#include "ui/host/GUIPageData.h"

namespace winnt40test {
namespace {

constexpr int kPaperTab = 2;
constexpr int kTypesBox = 2018;

using Texts = std::vector<std::u16string>;

const Texts kAllTypes{u"Auto Select", u"Plain",  u"Preprinted", u"Letterhead", u"Transparency", u"Prepunched", u"Labels",
                      u"Bond",        u"Recycled", u"Color",    u"Cardstock",  u"Heavy >28lb",  u"Envelope"};

class MediaTypesTest : public FeaturePagesTest {
 protected:
  // Opens the sheet over settings made ready by `prepare`, with the type group on the
  // Paper page, and shows that page.
  void PlayPaper(const std::function<void(MPersistentObject& settings)>& prepare,
                 const std::function<void(OpenSheet&, HWND)>& user) {
    Play(SheetDescriptor::kDocumentSheet,
         [&](SheetDescriptor& sheet) {
           if (prepare) prepare(*sheet.settings);
         },
         [&](OpenSheet& sheet) {
           GUIData& data = *hosted->descriptor->uiData;
           auto* record = reinterpret_cast<GUIPageData*>(data.pages[kPaperTab].lParam);
           ASSERT_NE(record, nullptr);
           GPropertyPage& page = *record->link.page;
           page.AddWrapper(std::make_unique<GMediaTypeWrapper>(std::make_unique<GMediaTypeFeature>(page.Context())));
           user(sheet, sheet.Show(kPaperTab));
         });
  }
  static void SetText(MPersistentObject& settings, int32_t id, const char* text) {
    auto* found = dynamic_cast<GStringAttribute*>(settings.FindById(id));
    ASSERT_NE(found, nullptr) << id;
    found->SetValue(OLCString(text));
  }
};

TEST_F(MediaTypesTest, ListsTheKnownTypesAndTheUsersOwnOnce) {
  PlayPaper(
      [](MPersistentObject& settings) {
        // The model's list repeats known types; a user's own follows them.
        settings.FindById(attr::kMediaTypeList)->Add(new GStringAttribute("Glossy Photo", 0));
      },
      [&](OpenSheet&, HWND page) {
        Texts expected = kAllTypes;
        expected.push_back(u"Glossy Photo");
        EXPECT_EQ(plat::ui::Items(page, kTypesBox), expected);
      });
}

TEST_F(MediaTypesTest, AStoredKeyShowsItsTextAndAnUnlistedOneSelectsNothing) {
  struct Case {
    const char* stored;
    std::vector<int> selection;
  };
  const Case cases[] = {{"Card Stock", {10}}, {"", {0}}, {"Plain", {1}}, {"Gloss", {}}, {"28lb Type1", {}}};
  for (const Case& c : cases) {
    PlayPaper([&](MPersistentObject& settings) { SetText(settings, attr::kMediaType, c.stored); },
              [&](OpenSheet&, HWND page) { EXPECT_EQ(plat::ui::Selection(page, kTypesBox), c.selection) << c.stored; });
  }
}

TEST_F(MediaTypesTest, AChoiceStoresItsKeyAndAUsersTypeItsName) {
  PlayPaper(
      [](MPersistentObject& settings) {
        settings.FindById(attr::kMediaTypeList)->Add(new GStringAttribute("Glossy Photo", 0));
        SetChoice(settings, attr::kMediaTypeRest, "Plain");  // the other pages follow the first
      },
      [&](OpenSheet& sheet, HWND page) {
        EXPECT_TRUE(plat::ui::Select(page, kTypesBox, u"Cardstock"));
        EXPECT_EQ(sheet.Text(attr::kMediaType), "Card Stock");
        EXPECT_EQ(sheet.Text(attr::kMediaTypeRest), "Card Stock");
        EXPECT_TRUE(plat::ui::Select(page, kTypesBox, u"Auto Select"));
        EXPECT_EQ(sheet.Text(attr::kMediaType), "");
        EXPECT_TRUE(plat::ui::Select(page, kTypesBox, u"Glossy Photo"));
        EXPECT_EQ(sheet.Text(attr::kMediaType), "Glossy Photo");
        EXPECT_EQ(plat::ui::Selection(page, kTypesBox), std::vector<int>{13});
      });
}

TEST_F(MediaTypesTest, FormToTrayAssignmentsOfferOnlyTheAssignedTypes) {
  PlayPaper(
      [](MPersistentObject& settings) {
        GFormToTrayDatabase table(attr::kFormToTrayTable);  // in place of the model's empty table
        table.AssignToTray(4, 1, 11107);                     // Letter in Tray 2 as labels
        ASSERT_TRUE(settings.ReplaceById(attr::kFormToTrayTable, &table));
      },
      [&](OpenSheet&, HWND page) { EXPECT_EQ(plat::ui::Items(page, kTypesBox), (Texts{u"Auto Select", u"Labels"})); });
}

// A transparency on the first page only moves the automatic colour mode to its
// first-page form and takes the device's transparency colour settings; a plain paper for
// every page ends the gloss finish.
TEST_F(MediaTypesTest, TransparenciesAndGlossPaperCarryTheirSettingsAlong) {
  const GTintoraAttribute::StoredForm transparency{1, 2, 3, 4, 5, 6};
  PlayPaper(
      [&](MPersistentObject& settings) {
        SetChoice(settings, attr::kMediaTypeRest, "Plain");
        SetChoice(settings, attr::kUseDiffFirstPageChoice, 1);
        SetChoice(settings, attr::kKZTintora, 7);
        settings.Add(new GTintoraAttribute(attr::kTintoraSettings));
      },
      [&](OpenSheet& sheet, HWND page) {
        // The device's transparency colour settings become these (the model carries some).
        MPersistentObject* device = sheet.Context().DeviceView().Composite();
        const GTintoraAttribute defaults(attr::kJobItem227, transparency);
        if (device->ReplaceById(attr::kJobItem227, &defaults) == 0) device->Add(new GTintoraAttribute(defaults));
        EXPECT_TRUE(plat::ui::Select(page, kTypesBox, u"Transparency"));
        EXPECT_EQ(sheet.Text(attr::kMediaType), "Transparency");
        EXPECT_EQ(sheet.Text(attr::kMediaTypeRest), "Plain");
        EXPECT_EQ(sheet.Value(attr::kKZTintora), 9);
        const auto* colour = dynamic_cast<const GTintoraAttribute*>(sheet.Context().Settings()->FindById(attr::kTintoraSettings));
        ASSERT_NE(colour, nullptr);
        const GTintoraAttribute expected(attr::kTintoraSettings, transparency);
        EXPECT_TRUE(colour->SameValues(&expected));
      });
  PlayPaper([](MPersistentObject& settings) { dynamic_cast<GValueAttribute*>(settings.FindById(attr::kGlossPrintFinish))->SetValue(1); },
            [&](OpenSheet& sheet, HWND page) {
              EXPECT_TRUE(plat::ui::Select(page, kTypesBox, u"Plain"));
              EXPECT_EQ(sheet.Value(attr::kGlossPrintFinish), 0);
            });
}

// A type chosen in the source list takes the type group over.
TEST_F(MediaTypesTest, ATypeChosenAmongTheSourcesDisablesTheGroup) {
  PlayPaper([](MPersistentObject& settings) { SetChoice(settings, attr::kPaperTabItem923, 11107); },
            [&](OpenSheet& sheet, HWND page) {
              EXPECT_FALSE(plat::ui::Enabled(page, kTypesBox));
              EXPECT_EQ(sheet.Text(attr::kMediaType), "Labels");
              EXPECT_EQ(plat::ui::Text(page, kTypesBox), u"Labels");
            });
}

}  // namespace
}  // namespace winnt40test
