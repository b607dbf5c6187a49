// The quick sets of the document sheet: the default set and the model's predefined sets,
// saving the settings under a name, choosing a set again, renaming and deleting, the
// shared and the per-user pools, and the administrator's set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "winnt40/FeaturePagesFixture.h"
#include "ui/controls/SheetUserActions.h"
#include "model/attributes/AttributeAccess.h"
#include "support/Watchdog.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "ui/controls/quicksets/GQuickSetFilter.h"
#include "ui/controls/quicksets/GQuickSetWrapper.h"
#include "ui/controls/quicksets/QuicksetPoolStorage.h"

namespace winnt40test {
namespace {

namespace act = plat::ui;

// Tab positions as Show takes them, following the order of the sheet's tabs.
constexpr int kFinishingIndex = 0;
constexpr int kEffectsIndex = 1;
constexpr int kBasicsIndex = 3;
constexpr int kCombo = GQuickSetWrapper::kCombo;
constexpr int kSave = GQuickSetWrapper::kSave;
constexpr int kDelete = GQuickSetWrapper::kDelete;
constexpr int kLandscape = 1032;
constexpr int kBothSides = 3011;
constexpr WORD kNamePrompt = 11511;
constexpr int kNamePromptEdit = 11514;

// The leading blank belongs to the name, and lookups in the pool need it. The user cannot get
// round it, though: the name typed without the blank is refused as well.
const std::u16string kDefaultSet = u" Default Print Settings";
// What the combo shows while the settings match no set. Pressing Save with this text still in
// place asks for a name instead of storing it.
const std::u16string kPlaceholder = u"Type new Quick Set name here";
const std::u16string kTooMany = u"There are too many quicksets defined.  Please delete some before adding new ones.";
const std::u16string kCannotReplace =
    u"A Quick Set with that name already exists and cannot \nbe replaced.  Please use another name.";
const std::u16string kReplace = u"A Quick Set with that name already exists.  \nDo you want to replace it with the current settings?";
// The key contains the printer's id, QS-ID, which SetPrinterId stores. The two must stay the same,
// or the test that reads this key would not find the user's pool.
constexpr const char16_t* kUserPoolKey = u"Software\\Corvanne\\VEDoruruvuzoRedizuzu\\QS-ID\\QuicksetPoolData";

// The comparison is exact, blanks included, so a name with leading blanks has to be given with
// them.
bool Lists(HWND page, const std::u16string& name) {
  const std::vector<std::u16string> items = act::Items(page, kCombo);
  return std::find(items.begin(), items.end(), name) != items.end();
}

// The names come in the order of the pool, which is not that of the combo: the pool starts with
// Two-Sided Printing where the combo lists Economy Printing first. A null pool gives an empty
// list, just like a pool without sets.
std::vector<std::string> SetNames(MPersistentObject* pool) {
  std::vector<std::string> names;
  if (pool == nullptr) return names;
  std::unique_ptr<MCountedPtrIterator> sets(pool->NewIterator());
  // Advance comes before the first Current, so an empty pool leaves the loop without reading
  // anything.
  while (sets->Advance()) {
    const OLCString* name = AttributeAccess::String(sets->Current(), attr::kQuicksetName);
    names.emplace_back(name != nullptr ? name->Data() : "<none>");
  }
  return names;
}

// Types a name into the combo and presses Save.
void SaveAs(HWND page, const std::u16string& name) {
  // The click runs the whole save before it returns. A message box or name prompt that the save
  // will raise must therefore have its answer queued before SaveAs is called.
  EXPECT_TRUE(act::Type(page, kCombo, name));
  EXPECT_TRUE(act::Click(page, kSave));
}

// The tests look at quick sets from two sides: through the combo of an open sheet, and through the
// pools loaded from storage by SharedPool and UserPool. The second view shows what outlives the
// sheet. PlayShared works on the printer's pool, while PlayAsUser keeps new sets in the user's
// own.
class QuickSetsTest : public FeaturePagesTest {
 protected:
  // The pool as the printer keeps it, or null.
  std::unique_ptr<MPersistentObject> SharedPool() {
    // The caller owns the object and gets null if the printer has no pool, so tests that
    // dereference it check first and the others pass it to SetNames.
    return GOSFactory::Instance()->LoadNamedObject(driver_.get(), OLWString(u"QuicksetPool"), 0);
  }
  // The pool lies under a path worked out for this printer. The tests that use it call
  // SetPrinterId first.
  std::unique_ptr<MPersistentObject> UserPool() {
    return GOSFactory::Instance()->LoadNamedObject(driver_.get(), quickset_storage::UserPoolPath(driver_.get()), 0);
  }
  // A sheet of a user who keeps his own quick sets.
  void PlayAsUser(const std::function<void(OpenSheet&)>& user) {
    // The restricted group is added to the groups already set, and that is what sends saved sets
    // to the user's pool and leaves the printer's sets read-only.
    Play(SheetDescriptor::kDocumentSheet,
         [](SheetDescriptor& sheet) { sheet.pageGroups |= SheetDescriptor::kRestrictedGroup4; }, user);
  }
  void PlayShared(const std::function<void(OpenSheet&)>& user) { PlayWith({}, user); }
  // Must run before the first sheet that saves a user's set, since the id is part of the key under
  // which the user's pool is kept.
  void SetPrinterId() {
    ASSERT_TRUE(GOSFactory::Instance()->SetPrinterString(driver_.get(), OLWString(u"PrinterUUID"), OLWString(u"QS-ID")));
  }
};

TEST_F(QuickSetsTest, AFreshPrinterOffersTheDefaultAndThePredefinedSetsThatFitIt) {
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    const std::vector<std::u16string> items = act::Items(page, kCombo);
    // The third predefined set, Stapled Two-Sided Sets, is in the pool, as the check at the end
    // shows, but is not listed because this printer cannot print it as configured.
    EXPECT_EQ(items, (std::vector<std::u16string>{kDefaultSet, u"Economy Printing", u"Two-Sided Printing"}));
    EXPECT_EQ(act::Text(page, kCombo), kDefaultSet);
    EXPECT_EQ(sheet.Text(attr::kQuicksetName), " Default Print Settings");
    // A selection of 0 means the settings agree with the set named; it becomes 1 when the
    // placeholder is shown.
    EXPECT_EQ(sheet.Value(attr::kQuicksetSelection), 0);
    // The default set is neither replaced nor deleted.
    EXPECT_FALSE(act::Enabled(page, kSave));
    EXPECT_FALSE(act::Enabled(page, kDelete));
    // The predefined sets print on the locale's paper.
    int loaded = 0;
    // The pool belongs to the sheet's context, so the raw pointer is not deleted here.
    MPersistentObject* pool = sheet.Context().LoadQuicksetPool(&loaded);
    for (MPersistentObject* set : {GQuickSetFeature::FindQuickSet("Two-Sided Printing", pool),
                                   GQuickSetFeature::FindQuickSet("Economy Printing", pool)}) {
      ASSERT_NE(set, nullptr);
      EXPECT_EQ(AttributeAccess::Value(set, attr::kPaperSize), sheet.Context().GetDefaultMediaForLocale());
      // The set carries its name as text, and no string id is left beside it.
      EXPECT_EQ(set->FindById(attr::kQuicksetNameStringId), nullptr);
    }
    // Every tab shows the same combo.
    EXPECT_EQ(act::Text(sheet.Show(kBasicsIndex), kCombo), kDefaultSet);
  });
  // The pool stored at the end holds no default set.
  EXPECT_EQ(SetNames(SharedPool().get()), (std::vector<std::string>{"Two-Sided Printing", "Economy Printing", "Stapled Two-Sided Sets"}));
}

TEST_F(QuickSetsTest, ChoosingASavedSetGivesBackTheSameDevmodeByteForByte) {
  // The first run saves the set and yields the DEVMODE bytes the second must reproduce. Right
  // after saving, the sheet agrees with the new set, so Delete is enabled and Save has nothing to
  // do.
  const std::vector<BYTE> saved = RunDocumentSheet([](plat::PropertySheet& sheet) {
    HWND basics = ShowPage(sheet, u"Basics");
    EXPECT_TRUE(act::Click(basics, kLandscape));
    HWND finishing = ShowPage(sheet, u"Finishing");
    EXPECT_TRUE(act::Check(finishing, kBothSides, true));
    SaveAs(finishing, u"Landscape duplex");
    EXPECT_EQ(act::Text(finishing, kCombo), u"Landscape duplex");
    EXPECT_TRUE(act::Enabled(finishing, kDelete));
    EXPECT_FALSE(act::Enabled(finishing, kSave));
  });
  // This run starts without the settings of the first and gets them from the stored set alone.
  // Unchecking both sides in between shows that the sheet leaves the set and that choosing it
  // again restores everything.
  const std::vector<BYTE> chosen = RunDocumentSheet([](plat::PropertySheet& sheet) {
    HWND finishing = ShowPage(sheet, u"Finishing");
    EXPECT_TRUE(act::Select(finishing, kCombo, u"Landscape duplex"));
    EXPECT_TRUE(act::Check(finishing, kBothSides, false));
    EXPECT_EQ(act::Text(finishing, kCombo), kPlaceholder);
    EXPECT_TRUE(act::Select(finishing, kCombo, u"Landscape duplex"));
    EXPECT_EQ(act::Text(finishing, kCombo), u"Landscape duplex");
  });
  // Comparing whole buffers also catches what the two checks below would miss, such as a setting
  // the set does not store or a trace of the detour.
  EXPECT_EQ(saved, chosen);
  std::unique_ptr<GAttributeComposite> settings = SettingsOf(chosen);
  EXPECT_EQ(ValueIn(settings.get(), attr::kDuplex), 1);
  EXPECT_EQ(ValueIn(settings.get(), attr::kOrientation), 90);
}

// An application keeps the DEVMODE of a sheet that saved a set on Basics and opens the
// sheet over it again: every tab, the ones built later included, shows the set.
TEST_F(QuickSetsTest, ADevmodeNamingASavedSetShowsItOnATabBuiltLater) {
  // Only Basics is shown in this run. Finishing has to learn of the set from the DEVMODE when it
  // is built in the next one.
  const std::vector<BYTE> saved = RunDocumentSheet([](plat::PropertySheet& sheet) {
    HWND basics = ShowPage(sheet, u"Basics");
    EXPECT_TRUE(act::Click(basics, kLandscape));
    SaveAs(basics, u"Kept landscape");
    EXPECT_EQ(act::Text(basics, kCombo), u"Kept landscape");
  });
  // Made before the sheet opens and alive until the test ends, so it covers the whole reopening.
  const testsupport::Watchdog watchdog("opening the sheet over a DEVMODE that names a saved quick set");
  const std::vector<BYTE> reused = RunDocumentSheetOver(saved, [](plat::PropertySheet& sheet) {
    // Finishing is shown before Basics on purpose: the tab that did not take part in saving has to
    // find the set by itself.
    HWND finishing = ShowPage(sheet, u"Finishing");
    EXPECT_EQ(act::Text(finishing, kCombo), u"Kept landscape");
    EXPECT_TRUE(act::Enabled(finishing, kDelete));
    EXPECT_EQ(act::Text(ShowPage(sheet, u"Basics"), kCombo), u"Kept landscape");
  });
  // The DEVMODE given back still names the set and carries its settings.
  std::unique_ptr<GAttributeComposite> settings = SettingsOf(reused);
  ASSERT_NE(settings, nullptr);
  const OLCString* name = AttributeAccess::String(settings.get(), attr::kQuicksetName);
  // The checks up to here must stop the test, because the name is dereferenced next.
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->Data(), "Kept landscape");
  EXPECT_EQ(ValueIn(settings.get(), attr::kQuicksetSelection), 0);
  EXPECT_EQ(ValueIn(settings.get(), attr::kOrientation), 90);
}

TEST_F(QuickSetsTest, ChangingACapturedSettingShowsThePlaceholderOnEveryTab) {
  PlayShared([&](OpenSheet& sheet) {
    HWND finishing = sheet.Show(kFinishingIndex);
    EXPECT_TRUE(act::Select(finishing, kCombo, u"Economy Printing"));
    EXPECT_EQ(sheet.Value(attr::kEconoMode), 1);
    EXPECT_EQ(sheet.Text(attr::kQuicksetName), "Economy Printing");
    // The scale is among the settings a set captures, so changing it parts the sheet from Economy
    // Printing.
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 90); });
    EXPECT_EQ(act::Text(finishing, kCombo), kPlaceholder);
    EXPECT_EQ(sheet.Value(attr::kQuicksetSelection), 1);
    // The buttons swap roles: settings that match no set can be saved, but there is no chosen set
    // to delete.
    EXPECT_TRUE(act::Enabled(finishing, kSave));
    EXPECT_FALSE(act::Enabled(finishing, kDelete));
    EXPECT_EQ(act::Text(sheet.Show(kEffectsIndex), kCombo), kPlaceholder);
    EXPECT_EQ(act::Text(sheet.Show(kBasicsIndex), kCombo), kPlaceholder);
  });
}

TEST_F(QuickSetsTest, NamesLoseTrailingBlanksAndBlankOrReservedNamesAreRefused) {
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    // While the settings agree with the default set, Save is disabled. A changed setting is needed
    // before any name can be tried.
    sheet.UserChanges(kFinishingIndex, [](GAttributeView& settings) { (void)settings.SetValue(attr::kEconoMode, 1); });
    // The default set's name: refused, nothing stored.
    Boxes().Expect(IDOK);
    // The reserved name brings up the message for a set that cannot be replaced, not the question
    // whether to replace it. Afterwards the combo goes back to the placeholder.
    SaveAs(page, kDefaultSet);
    ASSERT_FALSE(Boxes().Shown().empty());
    EXPECT_EQ(Boxes().Shown().back().text, kCannotReplace);
    EXPECT_EQ(Boxes().Shown().back().caption, u"Print Task Quick Sets");
    EXPECT_EQ(act::Text(page, kCombo), kPlaceholder);
    // The same name without its leading blank, or with more blanks around it: refused alike.
    for (const std::u16string name : {u"Default Print Settings", u"   Default Print Settings  "}) {
      Boxes().Expect(IDOK);
      // The count is taken beforehand so that a box left from the previous name is not mistaken
      // for a new one.
      const size_t shown = Boxes().Shown().size();
      SaveAs(page, name);
      ASSERT_EQ(Boxes().Shown().size(), shown + 1);
      EXPECT_EQ(Boxes().Shown().back().text, kCannotReplace);
    }
    // Blanks only: the name prompt; Cancel stores nothing.
    bool asked = false;
    plat::Current<plat::DialogScripts>().QueueById(kNamePrompt, [&](HWND prompt) {
      asked = true;
      EXPECT_TRUE(act::PressKey(prompt, VK_ESCAPE));
    });
    // Trailing blanks are cut first, which leaves nothing of a name made of four blanks, so the
    // save asks for one.
    SaveAs(page, u"    ");
    EXPECT_TRUE(asked);
    // Two leading and two trailing blanks: the leading ones stay.
    SaveAs(page, u"  Office  ");
    // Two blanks in front stay and two behind go: "  Office  " becomes "  Office".
    EXPECT_EQ(sheet.Text(attr::kQuicksetName), "  Office");
    EXPECT_TRUE(Lists(page, u"  Office"));
    // The placeholder itself asks for a name too; the answer is the set's name.
    sheet.UserChanges(kFinishingIndex, [](GAttributeView& settings) { (void)settings.SetValue(attr::kEconoMode, 0); });
    // The changed setting has brought the placeholder back and enabled Save. Without that change
    // the sheet would still agree with the set just saved.
    plat::Current<plat::DialogScripts>().QueueById(kNamePrompt, [&](HWND prompt) {
      EXPECT_TRUE(act::Type(prompt, kNamePromptEdit, u"Asked"));
      EXPECT_TRUE(act::Click(prompt, IDOK));
    });
    EXPECT_TRUE(act::Click(page, kSave));
    EXPECT_EQ(sheet.Text(attr::kQuicksetName), "Asked");
    int loaded = 0;
    // The pool of the open sheet holds the default set, after the predefined ones and before those
    // the user saved. The stored pool does not contain it.
    EXPECT_EQ(SetNames(sheet.Context().LoadQuicksetPool(&loaded)),
              (std::vector<std::string>{"Two-Sided Printing", "Economy Printing", "Stapled Two-Sided Sets",
                                        " Default Print Settings", "  Office", "Asked"}));
  });
  // A name saved is stored at once.
  EXPECT_EQ(SetNames(SharedPool().get()).back(), "Asked");
}

// A name the ANSI code page cannot hold is never stored, whether typed in the combo or
// given to the name prompt: the user is told, and the name stays in its field to be
// changed (the prompt stays open); no set is ever stored without a name.
TEST_F(QuickSetsTest, ANameTheCodePageCannotHoldIsToldLeftToBeChangedAndNeverStored) {
  const std::u16string notKept = u"Some characters of this name cannot be kept. Change the name and try again.";
  // Declared outside the sheet's lambda because it is compared with the stored pool once the sheet
  // has closed.
  std::vector<std::string> before;
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    int loaded = 0;
    before = SetNames(sheet.Context().LoadQuicksetPool(&loaded));
    sheet.UserChanges(kFinishingIndex, [](GAttributeView& settings) { (void)settings.SetValue(attr::kEconoMode, 1); });
    // The number of dialogs run so far. If it is unchanged after the save, the refusal came as a
    // message alone, without the name prompt.
    const size_t runs = plat::Current<plat::DialogScripts>().Runs().size();
    Boxes().Expect(IDOK);
    // Japanese characters, written as escapes so that the source file's encoding does not matter.
    SaveAs(page, u"\u6771\u4eac\u30bb\u30c3\u30c8");
    ASSERT_FALSE(Boxes().Shown().empty());
    EXPECT_EQ(Boxes().Shown().back().text, notKept);
    EXPECT_EQ(Boxes().Shown().back().caption, u"Print Task Quick Sets");
    EXPECT_EQ(act::Text(page, kCombo), u"\u6771\u4eac\u30bb\u30c3\u30c8");
    EXPECT_EQ(plat::Current<plat::DialogScripts>().Runs().size(), runs) << "no prompt for a name typed";
    EXPECT_EQ(SetNames(sheet.Context().LoadQuicksetPool(&loaded)), before);

    // The prompt refuses such a name on OK and stays open; the next name it takes.
    bool stayedOpen = false;
    plat::Current<plat::DialogScripts>().QueueById(kNamePrompt, [&](HWND prompt) {
      EXPECT_TRUE(act::Type(prompt, kNamePromptEdit, u"\u6771\u4eac"));
      // The answer is queued inside the script, just before the click that raises the box over the
      // open prompt.
      Boxes().Expect(IDOK);
      const size_t shown = Boxes().Shown().size();
      EXPECT_TRUE(act::Click(prompt, IDOK));
      ASSERT_EQ(Boxes().Shown().size(), shown + 1);
      EXPECT_EQ(Boxes().Shown().back().text, notKept);
      EXPECT_EQ(Boxes().Shown().back().caption, u"Print Task Quick Sets");
      // Read between the refusal and the second OK, while the prompt must still be there with the
      // refused name in its field.
      stayedOpen = IsWindowVisible(prompt) != FALSE;
      EXPECT_EQ(act::Text(prompt, kNamePromptEdit), u"\u6771\u4eac");
      EXPECT_TRUE(act::Type(prompt, kNamePromptEdit, u"Tokyo"));
      EXPECT_TRUE(act::Click(prompt, IDOK));
    });
    // Blanks alone are enough to bring up the prompt that the script above is waiting for.
    SaveAs(page, u"   ");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(sheet.Text(attr::kQuicksetName), "Tokyo");
  });
  // The default set is never stored.
  before.erase(std::find(before.begin(), before.end(), " Default Print Settings"));
  // The list was taken from the open sheet, which includes the default set. With that removed and
  // the new name at the end, it is what storage must hold.
  before.push_back("Tokyo");
  EXPECT_EQ(SetNames(SharedPool().get()), before);
}

// A set an older module stored with an empty name is listed under a name of its own, so
// the user can choose and delete it; the other sets stay.
TEST_F(QuickSetsTest, ASetStoredWithoutANameIsListedUnderANameAndCanBeDeleted) {
  // Two sets are saved with scales of 90 and 80, which later tell them apart. The second already
  // has the name that a nameless set would be listed under.
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 90); });
    SaveAs(page, u"Nameless");
    // The change of scale matters: typing another name while a saved set is still chosen would
    // rename that set instead of adding a second.
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 80); });
    SaveAs(page, u"Unnamed Quick Set");
  });
  std::unique_ptr<MPersistentObject> stored = SharedPool();
  ASSERT_NE(stored, nullptr);
  auto* name = dynamic_cast<GStringAttribute*>(GQuickSetFeature::FindQuickSet("Nameless", stored.get())->FindById(attr::kQuicksetName));
  ASSERT_NE(name, nullptr);
  // The name is emptied in the stored pool between two sheets, because the combo itself offers no
  // way to save such a set.
  name->SetValue(OLCString(""));
  ASSERT_TRUE(GOSFactory::Instance()->SaveNamedObject(driver_.get(), OLWString(u"QuicksetPool"), *stored));
  // What must remain after the deletion: every stored name except the empty one.
  std::vector<std::string> kept = SetNames(stored.get());
  kept.erase(std::find(kept.begin(), kept.end(), ""));

  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    ASSERT_TRUE(Lists(page, u"Unnamed Quick Set (2)")) << "beside the set of the name itself";
    EXPECT_TRUE(act::Select(page, kCombo, u"Unnamed Quick Set (2)"));
    // A scale of 90 shows that the set chosen is the one whose name was emptied, not its namesake
    // with 80.
    EXPECT_EQ(sheet.Value(attr::kScaleChoice), 90);
    EXPECT_TRUE(act::Enabled(page, kDelete));
    Boxes().Expect(IDOK);
    EXPECT_TRUE(act::Click(page, kDelete));
    EXPECT_FALSE(Lists(page, u"Unnamed Quick Set (2)"));
    EXPECT_TRUE(Lists(page, u"Unnamed Quick Set"));
  });
  // The deletion reaches storage and takes away one set; the others keep their names and order.
  EXPECT_EQ(SetNames(SharedPool().get()), kept);
}

TEST_F(QuickSetsTest, AFullPoolRefusesANewNameButReplacesAnOldOne) {
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    int loaded = 0;
    MPersistentObject* pool = sheet.Context().LoadQuicksetPool(&loaded);
    // A pool starts with the three predefined sets and the default set, so this loop adds 22 more,
    // from Set A to Set V. The limit of 26 counts the default set too.
    for (int k = 0; pool->Count() < 26; ++k) {
      // A new scale in each round, 100 to 121, takes the sheet off the set saved before. Otherwise
      // the next name would rename that set, and the count would stop growing.
      sheet.UserChanges(kFinishingIndex, [&](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 100 + k); });
      SaveAs(page, u"Set " + std::u16string(1, static_cast<char16_t>(u'A' + k)));
    }
    const std::vector<std::string> full = SetNames(sheet.Context().LoadQuicksetPool(&loaded));
    // 150 lies outside the scales used above, so the settings match none of the saved sets.
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 150); });
    Boxes().Expect(IDOK);
    SaveAs(page, u"One too many");
    EXPECT_EQ(Boxes().Shown().back().text, kTooMany);
    // A refused save leaves the pool as it was, and the name stays in the combo to be used again
    // after a deletion.
    EXPECT_EQ(SetNames(sheet.Context().LoadQuicksetPool(&loaded)), full);
    EXPECT_EQ(act::Text(page, kCombo), u"One too many");
    // Replacing an existing set is allowed at any count.
    Boxes().Expect(IDYES);
    // The name exists, so the save asks whether to replace it. The count stays at 26, and the set
    // takes on the current scale of 150.
    SaveAs(page, u"Set A");
    EXPECT_EQ(Boxes().Shown().back().text, kReplace);
    // The pool is asked for again after the replacement instead of relying on the earlier pointer.
    pool = sheet.Context().LoadQuicksetPool(&loaded);
    EXPECT_EQ(pool->Count(), 26);
    EXPECT_EQ(AttributeAccess::Value(GQuickSetFeature::FindQuickSet("Set A", pool), attr::kScaleChoice), 150);
  });
}

TEST_F(QuickSetsTest, RenamingAndDeletingChangeThePoolOnlyWhenConfirmed) {
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    // Leaves the default set, so that the first name typed is saved as a new set.
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 90); });
    SaveAs(page, u"Smaller");
    // Typing over a chosen set's name renames it.
    SaveAs(page, u"Smaller still");
    // The settings have not changed since Smaller was saved, so that set is still the chosen one
    // and the new name replaces the old instead of adding an entry.
    EXPECT_EQ(sheet.Text(attr::kQuicksetName), "Smaller still");
    EXPECT_TRUE(Lists(page, u"Smaller still"));
    EXPECT_FALSE(Lists(page, u"Smaller"));
    EXPECT_EQ(act::Text(page, kCombo), u"Smaller still");
    // Delete asks first; Cancel keeps the set.
    Boxes().Expect(IDCANCEL);
    EXPECT_TRUE(act::Click(page, kDelete));
    EXPECT_EQ(Boxes().Shown().back().text, u"Are you sure you want to delete the selected item?");
    EXPECT_TRUE(Lists(page, u"Smaller still"));
    Boxes().Expect(IDOK);
    EXPECT_TRUE(act::Click(page, kDelete));
    EXPECT_FALSE(Lists(page, u"Smaller still"));
    // Deleting a set does not bring another one into its place: the combo falls back to the
    // placeholder and the selection becomes 1.
    EXPECT_EQ(act::Text(page, kCombo), kPlaceholder);
    EXPECT_EQ(sheet.Value(attr::kQuicksetSelection), 1);
  });
  EXPECT_EQ(SetNames(SharedPool().get()), (std::vector<std::string>{"Two-Sided Printing", "Economy Printing", "Stapled Two-Sided Sets"}));
}

TEST_F(QuickSetsTest, AUsersOwnSetsStayWithHimAndOutOfThePrintersPool) {
  // Needed before any sheet opens, as the user's pool is found through the printer's id.
  SetPrinterId();
  PlayShared([&](OpenSheet& sheet) {
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 80); });
    SaveAs(sheet.Show(kFinishingIndex), u"Shared one");
  });
  // A copy of the names before the user comes in, to show that his session leaves the printer's
  // pool alone.
  const std::vector<std::string> shared = SetNames(SharedPool().get());
  PlayAsUser([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    EXPECT_TRUE(Lists(page, u"Shared one"));
    // A shared set is chosen but neither changed nor deleted by this user.
    EXPECT_TRUE(act::Select(page, kCombo, u"Shared one"));
    // The settings agree with the shared set, so Save is disabled, and the set is not this user's
    // own, so Delete is too.
    EXPECT_FALSE(act::Enabled(page, kDelete));
    EXPECT_FALSE(act::Enabled(page, kSave));
    // A changed scale parts the sheet from the shared set. What is saved next is a new set of the
    // user's own and not a new name for the shared one.
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 70); });
    SaveAs(page, u"Mine");
    EXPECT_TRUE(act::Enabled(page, kDelete));
  });
  EXPECT_EQ(SetNames(SharedPool().get()), shared);
  // The user's pool holds his set alone: the shared, predefined and default sets he saw in the
  // combo are not copied into it.
  EXPECT_EQ(SetNames(UserPool().get()), std::vector<std::string>{"Mine"});
  PlayAsUser([&](OpenSheet& sheet) { EXPECT_TRUE(Lists(sheet.Show(kFinishingIndex), u"Mine")); });

  // Another user has a registry of his own: he sees the printer's sets, not the first
  // user's.
  plat::Registry& registry = plat::Current<plat::Registry>();
  // The pool is kept as one value under its name and at least one numbered chunk. Both must be
  // there before the key is deleted, or the deletion would prove nothing.
  const std::optional<plat::RegistryValue> count = registry.GetValue(HKEY_CURRENT_USER, kUserPoolKey, u"QuicksetPool");
  const std::optional<plat::RegistryValue> chunk = registry.GetValue(HKEY_CURRENT_USER, kUserPoolKey, u"QuicksetPool:0");
  ASSERT_TRUE(count && chunk);
  // Removing the key stands in for a second user, whose part of the registry has no pool yet.
  ASSERT_TRUE(registry.DeleteKey(HKEY_CURRENT_USER, kUserPoolKey));
  PlayAsUser([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    EXPECT_FALSE(Lists(page, u"Mine"));
    EXPECT_TRUE(Lists(page, u"Shared one"));
  });
  // Holds for an empty pool as well as for none, since SetNames answers both with an empty list.
  EXPECT_EQ(SetNames(UserPool().get()), std::vector<std::string>{});
}

TEST_F(QuickSetsTest, WithoutAPrinterPoolTheUsersSetsComeWithoutThePredefinedOnes) {
  SetPrinterId();
  // No shared session comes first, so the printer has no pool of its own when this user opens the
  // sheet.
  PlayAsUser([&](OpenSheet& sheet) {
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 60); });
    SaveAs(sheet.Show(kFinishingIndex), u"Mine");
  });
  // Saving as a user must not create the printer's pool as a side effect; otherwise the sheet
  // opened next would list the predefined sets.
  EXPECT_EQ(SharedPool(), nullptr);
  PlayAsUser([&](OpenSheet& sheet) {
    EXPECT_EQ(act::Items(sheet.Show(kFinishingIndex), kCombo), (std::vector<std::u16string>{kDefaultSet, u"Mine"}));
  });
}

TEST_F(QuickSetsTest, TheAdministratorsSetShapesTheDefaultSet) {
  // The set has to be stored before the sheet opens, because the default set is built with its
  // values. Each attribute takes its value first and its id second.
  GAttributeComposite admin(0);
  admin.Add(new GValueAttribute(1, attr::kEconoMode));
  admin.Add(new GValueAttribute(2, attr::kOutputBin));
  ASSERT_TRUE(GOSFactory::Instance()->SaveNamedObject(driver_.get(), OLWString(u"DMCQuickset"), admin));
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    int loaded = 0;
    MPersistentObject* set = GQuickSetFeature::FindQuickSet(" Default Print Settings", sheet.Context().LoadQuicksetPool(&loaded));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(AttributeAccess::Value(set, attr::kEconoMode), 1);
    EXPECT_EQ(AttributeAccess::Value(set, attr::kOutputBin), 2);
    // The settings differ from the default set now, until it is chosen.
    EXPECT_EQ(act::Text(page, kCombo), kPlaceholder);
    EXPECT_TRUE(act::Select(page, kCombo, kDefaultSet));
    // Choosing the default set carries both of the administrator's values into the settings. After
    // that the sheet agrees with the set, so there is nothing to save.
    EXPECT_EQ(sheet.Value(attr::kEconoMode), 1);
    EXPECT_EQ(sheet.Value(attr::kOutputBin), 2);
    EXPECT_FALSE(act::Enabled(page, kSave));
  });
}

TEST_F(QuickSetsTest, AChosenSetWhoseCustomPaperIsGoneFallsBackToLetterAndIsStoredSo) {
  // The pool is written by hand, as an earlier session with a custom paper would have left it.
  // What is added with new passes to the composite, so nothing is deleted here.
  GAttributeComposite pool(quickset_storage::kPoolId);
  auto* set = new GAttributeComposite(0);
  // A custom paper size, which the set also names as "Gone paper". The test defines no paper of
  // that name, so the size cannot be resolved when the set is chosen.
  set->Add(new GValueAttribute(0x4001, attr::kPaperSize));
  set->Add(new GValueAttribute(80, attr::kScaleChoice));
  set->Add(new GStringAttribute("Gone paper", GQuickSetFeature::kCustomPaperNameId));
  set->Add(new GStringAttribute("Custom", attr::kQuicksetName));
  set->Add(new GValueAttribute(0, attr::kQuicksetKind));
  pool.Add(set);
  ASSERT_TRUE(GOSFactory::Instance()->SaveNamedObject(driver_.get(), OLWString(u"QuicksetPool"), pool));
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    ASSERT_TRUE(Lists(page, u"Custom"));
    EXPECT_TRUE(act::Select(page, kCombo, u"Custom"));
    // The paper alone falls back, to 1, which is Letter. The other values of the set, here the
    // scale of 80, are applied as stored.
    EXPECT_EQ(sheet.Value(attr::kPaperSize), 1);
    EXPECT_EQ(sheet.Value(attr::kScaleChoice), 80);
    int loaded = 0;
    MPersistentObject* stored = GQuickSetFeature::FindQuickSet("Custom", sheet.Context().LoadQuicksetPool(&loaded));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(AttributeAccess::Value(stored, attr::kPaperSize), 1);
    // The correction is written into the set itself, and the paper's name goes with it. If it
    // stayed behind, the set would name a custom paper while holding Letter's size.
    EXPECT_EQ(stored->FindById(GQuickSetFeature::kCustomPaperNameId), nullptr);
    // Since set and settings now agree on Letter, the combo keeps the name and does not turn to
    // the placeholder.
    EXPECT_EQ(act::Text(page, kCombo), u"Custom");
  });
}

TEST_F(QuickSetsTest, ANameLongerThanTheFieldIsCutToIt) {
  PlayShared([&](OpenSheet& sheet) {
    sheet.Show(kFinishingIndex);
    // The feature is used directly instead of through the combo, so the cut tested here is its own
    // and not that of an edit field.
    GQuickSetFeature quickSets(&sheet.Context());
    const std::string longName(50, 'n');
    // A name of 50 characters is accepted and reported as added, but is stored with its first 40.
    EXPECT_EQ(quickSets.AddQuickSet(OLCString(longName.c_str())), 1);
    int loaded = 0;
    MPersistentObject* pool = sheet.Context().LoadQuicksetPool(&loaded);
    EXPECT_NE(GQuickSetFeature::FindQuickSet(OLCString(std::string(40, 'n').c_str()), pool), nullptr);
    // A lookup with the full name finds nothing, as it compares the name given with the stored one
    // and does not cut it first.
    EXPECT_EQ(GQuickSetFeature::FindQuickSet(OLCString(longName.c_str()), pool), nullptr);
  });
}


TEST_F(QuickSetsTest, TheFilterLeavesOutSetsThePrinterCannotPrintAsConfigured) {
  using Values = std::vector<std::pair<int32_t, int16_t>>;
  // The field settings describes the printer as configured, and set the quick set under test. The
  // filter needs both, as the same set may be usable on one printer and not on another.
  struct Case {
    const char* what;
    Values settings;
    const char* accessories;
    Values set;
    const char* mediaType;
    bool usable;
  };
  // Most rules come with a case on either side. Both sides on labels fail even with a duplex unit
  // but pass when duplexing by hand, and a corner staple passes on the saddle stapler but not on
  // another. A stapler choice without a stapling value passes.
  const Case cases[] = {
      {"duplex without a unit", {{attr::kDuplexUnit, 0}}, "", {{attr::kDuplex, 1}}, "", false},
      {"duplex with a unit", {{attr::kDuplexUnit, 1}}, "", {{attr::kDuplex, 1}}, "", true},
      {"duplex by hand", {{attr::kDuplexUnit, 0}, {attr::kManualDuplex, 1}}, "", {{attr::kDuplex, 1}}, "Labels", true},
      {"duplex on labels", {{attr::kDuplexUnit, 1}}, "", {{attr::kDuplex, 1}}, "Labels", false},
      {"one side on labels", {{attr::kDuplexUnit, 0}}, "", {{attr::kDuplex, 0}}, "Labels", true},
      {"storage without job storage", {{attr::kJobRetention, 0}}, "", {{attr::kJobRetentionModeChoice, 2}}, "", false},
      {"storage without a disk", {{attr::kJobRetention, 1}, {attr::kPrinterHardDisk, 0}}, "",
       {{attr::kJobRetentionModeChoice, 3}}, "", false},
      {"storage on a disk", {{attr::kJobRetention, 1}, {attr::kPrinterHardDisk, 1}}, "",
       {{attr::kJobRetentionModeChoice, 3}}, "", true},
      {"top bin behind the scanner", {{attr::kScannerChoice, 1}}, "", {{attr::kOutputBin, 1}}, "", false},
      {"stapler not installed", {{attr::kOutputAccessoryInstalled, 0}}, "", {{attr::kStaplerChoice, 1}}, "", false},
      {"saddle stitch on the saddle stapler", {{attr::kOutputAccessoryInstalled, 1}}, "Z410-SS750",
       {{attr::kStaplerChoice, 1}, {attr::kStapling, 7}}, "", false},
      {"corner staple on the saddle stapler", {{attr::kOutputAccessoryInstalled, 1}}, "Z410-SS750",
       {{attr::kStaplerChoice, 1}, {attr::kStapling, 2}}, "", true},
      {"corner staple on another stapler", {{attr::kOutputAccessoryInstalled, 1}}, "Other",
       {{attr::kStaplerChoice, 1}, {attr::kStapling, 2}}, "", false},
      {"stapler choice without a stapling value", {{attr::kOutputAccessoryInstalled, 1}}, "Other",
       {{attr::kStaplerChoice, 1}}, "", true},
  };
  for (const Case& c : cases) {
    // A sheet is opened for each case, so that one case's configuration does not reach the next.
    PlayShared([&](OpenSheet& sheet) {
      sheet.Show(kFinishingIndex);
      GAttributeView settings = sheet.Context().SettingsView();
      // Stops the case if the printer's settings refuse a value. Otherwise the filter would be
      // judged against a configuration that was not set.
      for (const auto& [id, value] : c.settings) ASSERT_EQ(settings.SetValue(id, value), 1) << c.what << " " << id;
      ASSERT_EQ(settings.SetString(attr::kAccessoryOutputBins, OLCString(c.accessories)), 1);
      // The set is built on its own and is in no pool, because the filter judges a set by its
      // contents. A paper and a media type are given in every case, the latter possibly empty.
      GAttributeComposite set(0);
      set.Add(new GValueAttribute(1, attr::kPaperSize));
      set.Add(new GStringAttribute(c.mediaType, attr::kMediaType));
      // The tables hold the id first and the value second, while the constructor takes them the
      // other way round.
      for (const auto& [id, value] : c.set) set.Add(new GValueAttribute(value, id));
      EXPECT_EQ(GQuickSetFilter(sheet.Context()).IsUsable(set), c.usable) << c.what;
    });
  }
}

TEST_F(QuickSetsTest, ASetThatDiffersFromTheAdministratorsInALockedFeatureIsLeftOut) {
  GAttributeComposite admin(0);
  admin.Add(new GValueAttribute(1, attr::kEconoMode));
  ASSERT_TRUE(GOSFactory::Instance()->SaveNamedObject(driver_.get(), OLWString(u"DMCQuickset"), admin));
  PlayShared([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kFinishingIndex);
    // Economy is what the administrator set and locked: only sets that keep it stay.
    MPersistentObject* driverData = sheet.Context().Settings()->FindById(attr::kDriverData);
    ASSERT_NE(driverData, nullptr);
    auto* locks = new GAttributeComposite(attr::kLockedFeatures);
    // The entry's value is the id of the locked attribute, so that id has to fit into 16 bits.
    locks->Add(new GValueAttribute(static_cast<int16_t>(attr::kEconoMode), 0));
    driverData->Add(locks);
    sheet.UserChanges(kFinishingIndex,
                      [](GAttributeView& settings) { (void)settings.SetValue(attr::kScaleChoice, 90); });
    SaveAs(page, u"Not economic");
    // The set is saved with economy off while the administrator's value is 1, so the listing
    // leaves it out. Economy Printing agrees with that value and stays; Two-Sided Printing does
    // not and goes, though it was saved before the lock.
    EXPECT_FALSE(Lists(page, u"Not economic"));
    EXPECT_TRUE(Lists(page, u"Economy Printing"));
    EXPECT_FALSE(Lists(page, u"Two-Sided Printing"));
  });
}

}  // namespace
}  // namespace winnt40test
