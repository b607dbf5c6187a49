// The watermark controls of the Effects page and the Watermark Details dialog on the
// real document sheet of the Z410c: the choice, First Page Only, the default records,
// names made unique, the reserved " (none)", texts the ANSI code page cannot hold, a full
// pool, the angle, and the record the sheet leaves drawn as the document events draw it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiControl.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/text/CRuntimeText.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "winnt40/GNTWatermark.h"
#include "ui/controls/SheetUserActions.h"

namespace winnt40test {
namespace {

// Drives the Effects page and its details dialog with scripted user actions, then compares what
// the controls show with what the settings hold. A click on kEdit runs the dialog, so each test
// queues the dialog's script before that click and checks the outcome after it. In the same way an
// answer is given to Boxes().Expect before the action that brings up the message box. PlayEffects
// gives each test an empty pool, which a prepare step may refill before the page is shown. The
// helpers at the top read the pool and its records straight from the settings, past the user
// interface.
constexpr int kEffectsPage = 1;
constexpr int kChoice = 6011;
constexpr int kFirstPageOnly = 6012;
constexpr int kEdit = 6013;
constexpr WORD kDetails = 5000;
constexpr int kList = 5002;
constexpr int kNew = 5003;
constexpr int kMessage = 5006;
constexpr int kNewTip = 5020;
constexpr int kCustomAngle = 5021;
constexpr int kAngle = 5022;
constexpr int kColor = 5027;
constexpr int kSize = 5016;
constexpr int kSizeSpin = 5017;
constexpr int kAngleSpin = 5028;
// Compared whole with the text of the box, so the wording here must change together with the
// dialog's.
constexpr const char16_t* kTextNotKept =
    u"Some characters of this text cannot be kept in a watermark. Change the text and try again.";

plat::DialogScripts& Dialogs() { return plat::Current<plat::DialogScripts>(); }
// Gives nullptr when the settings hold no pool; SetPool relies on that to know when it must add
// one.
MPersistentObject* PoolOf(MPersistentObject* settings) { return settings->FindById(attr::kWatermarkPool); }

std::string TextOf(MPersistentObject* record, int32_t id) {
  auto* text = dynamic_cast<GStringAttribute*>(record->FindById(id));
  return text != nullptr ? std::string(text->Value().Data()) : std::string("<none>");
}

// Here -1 stands for a missing attribute or one of another type. No test expects -1, so an absent
// value cannot pass as a right one.
int16_t ValueOf(MPersistentObject* record, int32_t id) {
  auto* value = dynamic_cast<GValueAttribute*>(record->FindById(id));
  return value != nullptr ? value->Value() : int16_t{-1};
}

// Takes a snapshot in pool order, which the tests compare by index. The vector holds plain
// pointers and owns nothing, so fetch it again after anything that may add or remove records.
std::vector<MPersistentObject*> Records(MPersistentObject* pool) {
  std::vector<MPersistentObject*> records;
  // The iterator belongs to the caller, hence the unique_ptr. It starts before the first record:
  // Advance must succeed before Current is read, and an empty pool gives an empty vector.
  std::unique_ptr<MCountedPtrIterator> walk(pool->NewIterator());
  while (walk->Advance()) records.push_back(walk->Current());
  return records;
}

// Finds the first record whose name matches exactly, case and spaces included, or gives nullptr.
// The lookup is by name and not by text, as the two differ once a name has been made unique:
// "Draft #3" has the text "Draft".
MPersistentObject* Named(MPersistentObject* pool, const std::string& name) {
  for (MPersistentObject* record : Records(pool)) {
    if (TextOf(record, attr::kWatermarkName) == name) return record;
  }
  return nullptr;
}

// Empties the sheet's pool, or fills it with `count` records of its own.
void SetPool(MPersistentObject* settings, int count) {
  MPersistentObject* pool = PoolOf(settings);
  // A missing pool is added below the driver data but looked up again from the settings, the way
  // the tests themselves find it.
  if (pool == nullptr) {
    settings->FindById(attr::kDriverData)->Add(new GAttributeComposite(attr::kWatermarkPool));
    pool = PoolOf(settings);
  }
  // Clearing first makes a second call replace the first one's records. PlayEffects depends on
  // this: it calls with 0, and a prepare step may then call with 31 and get exactly 31.
  pool->RemoveAll();
  for (int i = 0; i < count; ++i) {
    auto* record = new GAttributeComposite(attr::kWatermarkRecord);
    // The first record has an empty name, like the one the dialog lists as " (none)", and it is
    // part of the count. A count of 3 gives "", "Mark 1" and "Mark 2"; a count of 31 ends at "Mark
    // 30".
    const std::string name = i == 0 ? "" : "Mark " + std::to_string(i);
    record->Add(new GStringAttribute(name.c_str(), attr::kWatermarkName));
    record->Add(new GStringAttribute(name.c_str(), attr::kWatermarkText));
    pool->Add(record);
  }
}

// The C run-time's character type in the ANSI code page (1252 on this machine), as the
// module's start-up sets it: the code page a record's narrow text is kept in.
void KeepTextsInTheAnsiCodePage() { ASSERT_NE(plat::setlocale(plat::LocaleCategory::CType, ".ACP"), nullptr); }

// The message field holds `text`, wholly selected, with the focus, in the dialog still shown.
void ExpectTextLeftToBeChanged(HWND dialog, const std::u16string& text) {
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog is still open";
  EXPECT_EQ(plat::ui::Text(dialog, kMessage), text);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kMessage));
  // Both ends start at 99, so a message that writes nothing back cannot pass for a selection that
  // begins at 0.
  DWORD start = 99;
  DWORD end = 99;
  (void)SendDlgItemMessageW(dialog, kMessage, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // Positions count UTF-16 units, so 東京 wholly selected runs from 0 to 2.
  EXPECT_EQ(end, text.size());
}

// Adds the setting up of the pool and the turn to the Effects page to the hosted sheet, so a test
// body starts with the page's window in hand.
class WatermarkControlsTest : public HostedSheetTest {
 protected:
  // The test's own steps come first and the optional preparation last, but they run the other way
  // round: prepare changes the settings while the sheet is still a descriptor, and user acts on
  // the opened page. State the page must find when it is first shown therefore belongs in prepare.
  void PlayEffects(const std::function<void(HWND page, OpenSheet&)>& user,
                   const std::function<void(MPersistentObject*)>& prepare = {}) {
    Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          // Emptied before prepare runs; in the other order the records a test puts in would be
          // lost.
          SetPool(sheet.settings, 0);
          if (prepare) prepare(sheet.settings);
        },
        [&](OpenSheet& sheet) { user(sheet.Show(kEffectsPage), sheet); });
  }
};

// The script does nothing but read the list and cancel, so the test also shows that the defaults
// are made when the dialog opens and that Cancel does not take them back.
TEST_F(WatermarkControlsTest, DetailsOnAnEmptyPoolMakeTheFourDefaults) {
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    // Declared outside the script because the dialog is gone by the time the list is compared.
    std::vector<std::u16string> listed;
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      listed = plat::ui::Items(dialog, kList);
      EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
    EXPECT_EQ(listed, (std::vector<std::u16string>{u" (none)", u"Confidential", u"SAMPLE", u"Draft"}));
    MPersistentObject* pool = PoolOf(sheet.Context().Settings());
    // Names and font sizes in pool order. The first record has no name and is what both lists show
    // as " (none)".
    const std::vector<std::pair<std::string, int16_t>> expected{{"", 80}, {"Confidential", 90}, {"SAMPLE", 140}, {"Draft", 220}};
    ASSERT_EQ(Records(pool).size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      MPersistentObject* record = Records(pool)[i];
      EXPECT_EQ(TextOf(record, attr::kWatermarkName), expected[i].first);
      EXPECT_EQ(ValueOf(record, attr::kWMFontSize), expected[i].second);
      EXPECT_EQ(ValueOf(record, attr::kWMShadeLevel), 224);
      EXPECT_EQ(ValueOf(record, attr::kWMColorRed), 224);
    }
    // The page lists the names alphabetically, with Draft before SAMPLE, while the dialog keeps
    // pool order, with SAMPLE before Draft. The two expected lists differ on purpose.
    EXPECT_EQ(plat::ui::Items(page, kChoice),
              (std::vector<std::u16string>{u" (none)", u"Confidential", u"Draft", u"SAMPLE"}));
  });
}

TEST_F(WatermarkControlsTest, TheChoiceSetsTheNameThePredefinedNumberAndThePages) {
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    // The dialog is opened and cancelled just to fill the pool; without it the page would have no
    // "Draft" to select.
    Dialogs().QueueById(kDetails, [&](HWND dialog) { EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL)); });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));  // makes the defaults
    ASSERT_TRUE(plat::ui::Select(page, kChoice, u"Draft"));
    EXPECT_EQ(sheet.Text(attr::kSelectedWatermarkName), "Draft");
    // The number is not the current place in a list: Draft stands fourth in the pool yet gives 2,
    // and SAMPLE keeps 3 in the delete test even after Draft has left the list.
    EXPECT_EQ(sheet.Value(attr::kWatermarks), 2);
    // This value has three states: 0 draws on every page, 1 on the first page, and 2 goes with "
    // (none)". Choosing a watermark leaves it at 0 until the box is ticked.
    EXPECT_EQ(sheet.Value(attr::kWMFirstPageOnly), 0);
    EXPECT_TRUE(plat::ui::Enabled(page, kFirstPageOnly));
    ASSERT_TRUE(plat::ui::Click(page, kFirstPageOnly));
    EXPECT_EQ(sheet.Value(attr::kWMFirstPageOnly), 1);

    ASSERT_TRUE(plat::ui::Select(page, kChoice, u" (none)"));
    EXPECT_EQ(sheet.Text(attr::kSelectedWatermarkName), "");
    EXPECT_EQ(sheet.Value(attr::kWatermarks), 0);
    EXPECT_EQ(sheet.Value(attr::kWMFirstPageOnly), 2);
    // The box was ticked a few steps earlier, so " (none)" has to clear the tick as well as
    // disable the control.
    EXPECT_FALSE(plat::ui::Enabled(page, kFirstPageOnly));
    EXPECT_EQ(plat::ui::Checked(page, kFirstPageOnly), BST_UNCHECKED);
  });
}

// No control is touched here: showing the page is enough to reset both the stored name and the
// choice on display.
TEST_F(WatermarkControlsTest, AChosenNameNoLongerInThePoolIsResetToNone) {
  PlayEffects(
      [&](HWND page, OpenSheet& sheet) {
        EXPECT_EQ(sheet.Text(attr::kSelectedWatermarkName), "");
        EXPECT_EQ(plat::ui::Text(page, kChoice), u" (none)");
      },
      [](MPersistentObject* settings) {
        // Leaves "", "Mark 1" and "Mark 2" in the pool, so the name stored next matches no record.
        SetPool(settings, 3);
        // The settings must already hold this string attribute; the step changes its value and
        // does not add one.
        dynamic_cast<GStringAttribute*>(settings->FindById(attr::kSelectedWatermarkName))->SetValue("Gone");
      });
}

TEST_F(WatermarkControlsTest, TypedTextsAreNamedUniquelyAndTheReservedNoneIsRefused) {
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));
      EXPECT_EQ(plat::ui::Text(dialog, kMessage), u"Untitled");
      // The default "Draft" is already in the pool, so this record becomes "Draft #2" and the next
      // one "Draft #3".
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"Draft"));
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));  // keeps the first
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"Draft"));
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));
      // Set before the text is typed, so the answer is ready whether the refusal comes with the
      // typing or on leaving the field.
      Boxes().Expect(IDOK);
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u" (none)"));
      EXPECT_TRUE(plat::ui::Leave(dialog, kMessage));
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
    MPersistentObject* pool = PoolOf(sheet.Context().Settings());
    ASSERT_NE(Named(pool, "Draft #2"), nullptr);
    ASSERT_NE(Named(pool, "Draft #3"), nullptr);
    // The number goes into the name alone. The text that would be printed stays as the user typed
    // it.
    EXPECT_EQ(TextOf(Named(pool, "Draft #3"), attr::kWatermarkText), "Draft");
    // The entry shown as " (none)" is the record with the empty name, so no record may carry that
    // label as its real name.
    EXPECT_EQ(Named(pool, " (none)"), nullptr);
    ASSERT_FALSE(Boxes().Shown().empty());
    EXPECT_EQ(Boxes().Shown().back().text,
              u"That item can't be added because the name is either reserved, in use or zero-length.");
  });
}

// Typed key by key, every keystroke applies the text so far: refusing the whole " (none)"
// takes the new record back to "Untitled", and no " (none" is stored or chosen.
TEST_F(WatermarkControlsTest, TheReservedNoneTypedKeyByKeyLeavesNothingBehind) {
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));
      Boxes().Expect(IDOK);
      const std::u16string typed = u" (none)";
      // Type replaces the whole field, so growing prefixes imitate the keys: seven rounds, from a
      // single space to " (none)". One expected answer covers them all, since the shorter prefixes
      // are not reserved.
      for (size_t length = 1; length <= typed.size(); ++length) {
        EXPECT_TRUE(plat::ui::Type(dialog, kMessage, typed.substr(0, length)));
      }
      EXPECT_TRUE(plat::ui::Leave(dialog, kMessage));
      EXPECT_EQ(plat::ui::Text(dialog, kMessage), u"Untitled");
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
    MPersistentObject* pool = PoolOf(sheet.Context().Settings());
    // These are prefixes the field held on the way. Finding one in the pool would mean that an
    // earlier keystroke's name outlived the refusal.
    for (const char* part : {" (none", " (non", " ("}) EXPECT_EQ(Named(pool, part), nullptr) << part;
    // Searching backwards from position 0 can match nowhere but at the start, so this says the
    // chosen name does not begin with " (".
    EXPECT_NE(sheet.Text(attr::kSelectedWatermarkName).rfind(" (", 0), 0u) << sheet.Text(attr::kSelectedWatermarkName);
    ASSERT_FALSE(Boxes().Shown().empty());
    EXPECT_EQ(Boxes().Shown().back().text,
              u"That item can't be added because the name is either reserved, in use or zero-length.");
  });
}

// 1252 has no form for 東京: its conversion to the record's narrow text fails whole, which
// gave the record an empty text and name (not "??"), so the new watermark vanished at OK.
// Such a text is never applied to the record, key by key or at all: leaving the field,
// clicking OK (which first takes the focus from the field) and pressing Enter each say so
// once, keep the dialog open and leave the text selected in the field. Cancel closes the
// dialog without a word and with nothing added.
TEST_F(WatermarkControlsTest, ATextTheCodePageCannotHoldIsToldOnceEachTryAndNeverApplied) {
  KeepTextsInTheAnsiCodePage();
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    std::vector<std::u16string> listedWhileTyped;
    size_t boxesBeforeCancel = 0;
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));
      // Two rounds of typing, so that a partial text and the whole one are both put to the record
      // before the list is read.
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"東"));
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"東京"));
      // Read before the field is left. The entry must still say "Untitled" although the field
      // already shows 東京.
      listedWhileTyped = plat::ui::Items(dialog, kList);
      // The tries run in turn on the same open dialog. Each needs the field focused with its text
      // intact, which is the state the check at the end of the previous round has confirmed.
      const std::pair<const char*, std::function<bool()>> tries[] = {
          {"leaving the field", [&] { return plat::ui::Leave(dialog, kMessage); }},
          {"clicking OK", [&] { return plat::ui::Click(dialog, IDOK); }},
          {"pressing Enter", [&] { return plat::ui::PressKey(dialog, VK_RETURN); }},
      };
      for (const auto& [what, attempt] : tries) {
        SCOPED_TRACE(what);
        // Boxes pile up over the rounds, so the count is taken afresh each time; a growth of
        // exactly one rules out both silence and a second box when OK also takes the focus from
        // the field.
        const size_t before = Boxes().Shown().size();
        Boxes().Expect(IDOK);
        EXPECT_TRUE(attempt());
        ASSERT_EQ(Boxes().Shown().size(), before + 1) << "told once";
        EXPECT_EQ(Boxes().Shown().back().text, kTextNotKept);
        EXPECT_EQ(Boxes().Shown().back().caption, u"Warning");
        EXPECT_EQ(Boxes().Shown().back().type, MB_OK | MB_ICONEXCLAMATION);
        ExpectTextLeftToBeChanged(dialog, u"東京");
      }
      // Taken after the last try, so that any box Cancel raised would show up as a larger count
      // once the dialog is closed.
      boxesBeforeCancel = Boxes().Shown().size();
      EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
      EXPECT_FALSE(IsWindowVisible(dialog));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
    EXPECT_EQ(listedWhileTyped,
              (std::vector<std::u16string>{u" (none)", u"Confidential", u"SAMPLE", u"Draft", u"Untitled"}));
    EXPECT_EQ(Boxes().Shown().size(), boxesBeforeCancel) << "Cancel says nothing";
    // Cancel drops the record that New made, but the defaults made on opening remain, the unnamed
    // one among them.
    EXPECT_EQ(Records(PoolOf(sheet.Context().Settings())).size(), 4u) << "the four defaults alone";
    EXPECT_EQ(sheet.Text(attr::kSelectedWatermarkName), "");
  });
}

// Told that 東京 cannot be kept, the user changes it to CAFÉ, which 1252 holds: OK then
// closes the dialog and the new watermark is kept and chosen under that name.
TEST_F(WatermarkControlsTest, ATextChangedAfterTheWarningIsKeptWhenTheCodePageHoldsIt) {
  KeepTextsInTheAnsiCodePage();
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"東京"));
      Boxes().Expect(IDOK);
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
      ExpectTextLeftToBeChanged(dialog, u"東京");
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"CAFÉ"));
      // No answer is queued for this second OK, because the changed text must go through without a
      // box; the later count of one box confirms it.
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
      EXPECT_FALSE(IsWindowVisible(dialog));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
    ASSERT_EQ(Boxes().Shown().size(), 1u);
    EXPECT_EQ(Boxes().Shown().back().text, kTextNotKept);
    // É is the single byte C9 in code page 1252, so the narrow name has four bytes. The page must
    // turn it back into u"CAFÉ" for its list.
    MPersistentObject* kept = Named(PoolOf(sheet.Context().Settings()), "CAF\xC9");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(TextOf(kept, attr::kWatermarkText), "CAF\xC9");
    EXPECT_EQ(sheet.Text(attr::kSelectedWatermarkName), "CAF\xC9");
    EXPECT_EQ(plat::ui::Text(page, kChoice), u"CAFÉ");
  });
}

// Records deleted in Watermark Details stay deleted when it is cancelled; Cancel chooses
// again what was chosen before, if it is still there.
TEST_F(WatermarkControlsTest, DeleteAsksFirstAndCancelRestoresOnlyTheChoice) {
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    Dialogs().QueueById(kDetails, [&](HWND dialog) { EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL)); });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));  // makes the defaults
    ASSERT_TRUE(plat::ui::Select(page, kChoice, u"SAMPLE"));
    // A second script for the same dialog, queued for the next click on kEdit; the first was used
    // up when the defaults were made.
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Select(dialog, kList, u"Draft"));
      // The first answer refuses the deletion and the second agrees, so the same button is tried
      // both ways on the same selected entry.
      Boxes().Expect(IDCANCEL);
      EXPECT_TRUE(plat::ui::Click(dialog, 5004));
      EXPECT_EQ(plat::ui::Items(dialog, kList).size(), 4u) << "kept when the question is cancelled";
      Boxes().Expect(IDOK);
      EXPECT_TRUE(plat::ui::Click(dialog, 5004));
      EXPECT_EQ(plat::ui::Items(dialog, kList), (std::vector<std::u16string>{u" (none)", u"Confidential", u"SAMPLE"}));
      EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
    EXPECT_EQ(Named(PoolOf(sheet.Context().Settings()), "Draft"), nullptr);
    // Draft was selected in the dialog when it was deleted, so SAMPLE here shows that Cancel went
    // back to the choice made on the page.
    EXPECT_EQ(sheet.Text(attr::kSelectedWatermarkName), "SAMPLE");
    EXPECT_EQ(sheet.Value(attr::kWatermarks), 3);
    EXPECT_EQ(plat::ui::Items(page, kChoice), (std::vector<std::u16string>{u" (none)", u"Confidential", u"SAMPLE"}));
    ASSERT_GE(Boxes().Shown().size(), 2u);
    EXPECT_EQ(Boxes().Shown().back().text, u"Are you sure you want to delete the selected item?");
    EXPECT_EQ(Boxes().Shown().back().caption, u"Warning");
  });
}

// The pool is filled with 31 records, the unnamed one included. The script just notes the state of
// the button and its tip, and the checks follow once the dialog has closed.
TEST_F(WatermarkControlsTest, AFullPoolDisablesNewAndItsTipSaysWhy) {
  PlayEffects(
      [&](HWND page, OpenSheet& sheet) {
        // Both flags start at the opposite of what is expected, so a script that never ran would
        // fail the test.
        bool newEnabled = true;
        bool tipShown = false;
        Dialogs().QueueById(kDetails, [&](HWND dialog) {
          newEnabled = plat::ui::Enabled(dialog, kNew);
          tipShown = plat::ui::Visible(dialog, kNewTip);
          EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
        });
        ASSERT_TRUE(plat::ui::Click(page, kEdit));
        EXPECT_FALSE(newEnabled);
        EXPECT_TRUE(tipShown);
        EXPECT_EQ(sheet.State(0x4000005F), 11081);
      },
      [](MPersistentObject* settings) { SetPool(settings, 31); });
}

// The size and the custom angle of Watermark Details, each an edit with a spin: typed text
// is taken within the range (the model's 6 to 300 points for the size, 0 to 360 degrees
// for the angle) or left unstored, and the spin stops at either end.
TEST_F(WatermarkControlsTest, TheSizeAndTheAngleTakeTypedNumbersAndStopSpinningAtTheirEnds) {
  struct Case {
    int edit;
    const char16_t* typed;  // nullptr: spin by `steps` instead
    int steps;
    const char16_t* shown;
  };
  // The rows run in order on one dialog, and each starts from the value the row before it left.
  // Typing 3 after 48 gives 6, the lower end, but 400 then leaves 6 and does not jump to 300, and
  // 0 typed at 300 leaves 300. The angle differs: 400 typed after 45 gives 360. Moving or removing
  // a row changes what the later ones must show.
  const Case cases[] = {
      {kSize, u"48", 0, u"48"},     {kSize, u"3", 0, u"6"},       {kSize, u"400", 0, u"6"},
      {kSize, u"", 0, u"6"},        {kSize, u"abc", 0, u"6"},     {kSize, nullptr, -1, u"6"},
      {kSize, nullptr, 2, u"8"},    {kSize, u"300", 0, u"300"},   {kSize, nullptr, 1, u"300"},
      {kSize, u"0", 0, u"300"},     {kAngle, u"45", 0, u"45"},    {kAngle, u"400", 0, u"360"},
      {kAngle, nullptr, 1, u"360"}, {kAngle, u"", 0, u"360"},     {kAngle, u"abc", 0, u"360"},
      {kAngle, u"1", 0, u"1"},      {kAngle, nullptr, -2, u"0"},  {kAngle, nullptr, 3, u"3"},
  };
  PlayEffects([&](HWND page, OpenSheet&) {
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));
      EXPECT_TRUE(plat::ui::Click(dialog, kCustomAngle));
      for (const Case& c : cases) {
        // The distance from the start of the array gives the row's index from 0, so a failure
        // names its row. It needs c to be a reference into the array, not a copy.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        if (c.typed != nullptr) {
          EXPECT_TRUE(plat::ui::Type(dialog, c.edit, c.typed));
          // The field is left before its text is compared, so what is checked is the settled value
          // and not the raw typing.
          EXPECT_TRUE(plat::ui::Leave(dialog, c.edit));
        } else {
          EXPECT_TRUE(plat::ui::Spin(dialog, c.edit == kSize ? kSizeSpin : kAngleSpin, c.steps));
        }
        EXPECT_EQ(plat::ui::Text(dialog, c.edit), c.shown);
      }
      EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
  });
}

// Follows one watermark from the dialog through the settings to the drawing code, and judges it by
// the calls logged for the printer's device context.
TEST_F(WatermarkControlsTest, TheEditedWatermarkIsTheOneTheDocumentEventsDraw) {
  PlayEffects([&](HWND page, OpenSheet& sheet) {
    Dialogs().QueueById(kDetails, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kNew));
      EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"QUARTERLY"));
      EXPECT_TRUE(plat::ui::Leave(dialog, kMessage));
      EXPECT_TRUE(plat::ui::Click(dialog, kCustomAngle));
      // An angle above the range is tried first, to show that the field still takes 30 after being
      // held at 360.
      EXPECT_TRUE(plat::ui::Type(dialog, kAngle, u"400"));
      EXPECT_TRUE(plat::ui::Leave(dialog, kAngle));
      EXPECT_EQ(plat::ui::Text(dialog, kAngle), u"360");
      EXPECT_TRUE(plat::ui::Type(dialog, kAngle, u"30"));
      EXPECT_TRUE(plat::ui::Leave(dialog, kAngle));
      EXPECT_TRUE(plat::ui::Select(dialog, kColor, u"Blue"));
      EXPECT_TRUE(plat::ui::Type(dialog, kSize, u"120"));
      EXPECT_TRUE(plat::ui::Leave(dialog, kSize));
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    ASSERT_TRUE(plat::ui::Click(page, kEdit));
    // Nothing was selected on the page: OK alone makes the new record the chosen one.
    EXPECT_EQ(plat::ui::Text(page, kChoice), u"QUARTERLY");
    EXPECT_EQ(sheet.Value(attr::kWMFirstPageOnly), 0);

    GNTWatermark watermark;
    // Reads the same settings the dialog has just changed, so nothing is handed over by the test
    // itself. Draw comes after this step.
    ASSERT_EQ(watermark.Prepare(sheet.Context().Settings()), 1);
    EXPECT_EQ(watermark.Mode(), GNTWatermark::kEveryPage);
    HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(watermark.Draw(dc, 1), 1);
    bool text = false;
    bool font = false;
    bool colour = false;
    // The flags gather over all the lines, so the three calls may stand anywhere in the log, and
    // their order is not checked.
    for (const std::string& line : plat::PrinterDcLog(dc)) {
      text |= line.starts_with("ExtTextOutW") && line.find("\"QUARTERLY\"") != std::string::npos;
      // GDI gives escapement in tenths of a degree, so 30 degrees reads as 300. The space after
      // the number keeps 3000 from matching.
      font |= line.starts_with("SelectObject font") && line.find("escapement 300 ") != std::string::npos;
      // A COLORREF holds blue in the high byte, then green, then red: FF, E0, E0 is full blue with
      // green and red raised to 224.
      colour |= line == "SetTextColor 0x00FFE0E0";  // blue lightened to the record's shade 224
    }
    // The log is looked up by the device context, so it is read before the context is deleted.
    DeleteDC(dc);
    EXPECT_TRUE(text);
    EXPECT_TRUE(font);
    EXPECT_TRUE(colour);
    EXPECT_EQ(watermark.DrawingRecord()->size, 120);
  });
}

}  // namespace
}  // namespace winnt40test
