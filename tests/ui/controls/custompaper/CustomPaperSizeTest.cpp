// The Custom Paper Size dialog opened from the Paper tab of the real document sheet: the
// user's sizes are defined and deleted as the spooler's forms, so the printer's paper
// capabilities follow them, and the width and height stay within the printer's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "winnt40/SettingChoices.h"
#include "ui/controls/SheetUserActions.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "pipeline/GPeripheral.h"
#include "platform/registry/RegistryApi.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/LastError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "ui/context/GSheetActions.h"
#include "ui/controls/custompaper/GCustomDimensionWrapper.h"

namespace winnt40test {
namespace {

// Drives the Custom Paper Size dialog with scripts and then checks what it left behind in the
// sheet and in the driver. A test hands its scripts to Open, which sets up a document sheet,
// queues a script under the dialog's id and clicks the button that brings the dialog up. The
// scripts check the controls and message boxes, while the closing callback looks at the stored
// sizes, the settings and the driver's paper names. Scripts have to be queued before the click,
// and box answers before the click that raises the box. The last test calls the text conversion
// directly, without a sheet.
constexpr int kPaper = 2;
constexpr int kCustomButton = 2016;
constexpr WORD kDialog = 8000;
constexpr int kName = 2050;
constexpr int kAction = 2051;
constexpr int kUnits = 2052;
constexpr int kClose = 8;
constexpr int kWidth = 11411;
constexpr int kWidthSpin = 11412;
constexpr int kHeight = 11421;
constexpr int kWidthInches = 11430;
constexpr int kWidthMillimetres = 11432;
// The value of the measurement units setting for inches; the setting reads 2 once the dialog has
// switched to millimetres.
constexpr int16_t kInches = 1;
// DC_PAPERNAMES returns fixed fields of 64 characters, and a name that fills its field has no
// terminating null.
constexpr size_t kPaperNameLength = 64;

// The pointers are borrowed from the settings' list, so use them only while the sheet is open and
// before anything changes the list. A missing list gives an empty result, the same as a list
// without sizes.
std::vector<const GCustomMediaSize*> StoredSizes(GUIContext& context) {
  std::vector<const GCustomMediaSize*> sizes;
  MPersistentObject* list = context.SettingsView().FindCustomPaperList();
  std::unique_ptr<MCountedPtrIterator> items(list != nullptr ? list->NewIterator() : nullptr);
  // The iterator starts before the first item, so Advance has to succeed before Current is read.
  while (items != nullptr && items->Advance()) {
    if (const auto* size = dynamic_cast<const GCustomMediaSize*>(items->Current()); size != nullptr) {
      sizes.push_back(size);
    }
  }
  return sizes;
}

// Returns the first size with this name, or nullptr if there is none. The pointer is borrowed in
// the same way as those from StoredSizes.
const GCustomMediaSize* StoredSize(GUIContext& context, const char* name) {
  for (const GCustomMediaSize* size : StoredSizes(context)) {
    if (size->Name() == name) return size;
  }
  return nullptr;
}

class CustomPaperSizeTest : public HostedSheetTest {
 protected:
  // A new driver object for the printer, as the next application's sheet gets.
  void Reopen() {
    // The property sheets are built on *driver_, so they are dropped before the driver is replaced
    // and then built again on the new one.
    sheets_.reset();
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    sheets_ = std::make_unique<GNTPropertySheets>(*driver_);
  }

  // The paper names the printer's driver answers for DC_PAPERNAMES.
  std::vector<std::u16string> PaperNames() {
    HANDLE printer = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
    // The first call passes no buffer and only asks for the count; the second fills a buffer of
    // that size and must answer the same count.
    const DWORD count = driver_->DeviceCapabilities(printer, nullptr, DC_PAPERNAMES, nullptr, nullptr);
    // Three names need 3 * 64 + 1 = 193 characters. The extra one keeps the buffer non-empty when
    // the count is zero, so the second call still gets a real pointer.
    std::vector<char16_t> names(count * kPaperNameLength + 1, 0);
    EXPECT_EQ(driver_->DeviceCapabilities(printer, nullptr, DC_PAPERNAMES, names.data(), nullptr), count);
    std::vector<std::u16string> out;
    for (DWORD i = 0; i < count; ++i) {
      const char16_t* name = names.data() + i * kPaperNameLength;
      // The name ends at its first null, or at the end of the field when all 64 characters are
      // used; searching further would run into the next name.
      out.emplace_back(name, std::find(name, name + kPaperNameLength, u'\0'));
    }
    return out;
  }
  // The paper numbers the driver answers for DC_PAPERS.
  std::vector<WORD> PaperNumbers() {
    HANDLE printer = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
    const DWORD count = driver_->DeviceCapabilities(printer, nullptr, DC_PAPERS, nullptr, nullptr);
    std::vector<WORD> numbers(count);
    EXPECT_EQ(driver_->DeviceCapabilities(printer, nullptr, DC_PAPERS, numbers.data(), nullptr), count);
    return numbers;
  }
  // Asks the driver again on each call, so it can be used before and after a change. The
  // comparison is exact, including case.
  bool Offers(const std::u16string& name) {
    const std::vector<std::u16string> names = PaperNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  // Opens the document sheet in inches (or millimetres) on a paper size (Letter unless
  // given), shows the Paper tab and opens the dialog with each script in turn.
  void Open(int16_t units, const std::vector<std::function<void(HWND dialog)>>& scripts,
            const std::function<void(OpenSheet&)>& after, int16_t paper = 1) {
    Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          // The first pair is spelled out because it gives the list its element type; the entries
          // in plain braces could not be deduced on their own.
          for (const auto& [id, value] : {std::pair<int32_t, int16_t>{attr::kPaperSize, paper},
                                          {attr::kTargetSizeChoice, 1},
                                          {attr::kMeasurementUnits, units}}) {
            SetChoice(*sheet.settings, id, value);
          }
        },
        [&](OpenSheet& sheet) {
          HWND page = sheet.Show(kPaper);
          for (const auto& script : scripts) {
            // Queued first because the click below is what opens the dialog. With several scripts
            // the dialog is opened once for each, in order, on the same sheet.
            plat::Current<plat::DialogScripts>().QueueById(kDialog, script);
            // A failed ASSERT leaves only this callback: the remaining scripts and the after check
            // are skipped, but the test body goes on.
            ASSERT_TRUE(plat::ui::Click(page, kCustomButton));
          }
          after(sheet);
        });
  }
};

// Save defines the size and its form, Close makes it the paper size; Delete (confirmed)
// removes both and the paper size falls back to the defaults' paper.
TEST_F(CustomPaperSizeTest, ASizeDefinedAndDeletedIsOfferedAndWithdrawnByThePrinter) {
  // Carries the media code from the first sheet to the second, which opens with it as the paper
  // size. It stays 0 if an assertion stops the first check early.
  int16_t card = 0;
  const auto define = [](HWND dialog) {
    EXPECT_EQ(plat::ui::Text(dialog, kName), u"Untitled");
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"Sa&ve");
    EXPECT_TRUE(plat::ui::Visible(dialog, kWidthInches));
    EXPECT_FALSE(plat::ui::Visible(dialog, kWidthMillimetres));
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"Card  "));
    Enter(dialog, kWidth, u"5");
    Enter(dialog, kHeight, u"7");
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    EXPECT_EQ(plat::ui::Text(dialog, kName), u"Card") << "trailing blanks trimmed";
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"D&elete");
    EXPECT_EQ(plat::ui::Items(dialog, kName), (std::vector<std::u16string>{u"Card"}));
    ASSERT_TRUE(plat::ui::Click(dialog, kClose));
  };
  const auto remove = [](HWND dialog) {
    // The sheet was opened with the stored size's code as its paper, so the dialog starts on that
    // size and offers to delete it.
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"D&elete") << "the paper size is a stored size";
    EXPECT_EQ(plat::ui::Text(dialog, kWidth), u"5.00");
    // The answer is set up before the click because the confirmation box appears while the click
    // is being handled.
    Boxes().Expect(IDOK);
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    EXPECT_EQ(Boxes().Shown().back().text, u"Are you sure you want to delete the selected item?");
    EXPECT_EQ(Boxes().Shown().back().caption, u"Warning");
    EXPECT_TRUE(plat::ui::Items(dialog, kName).empty());
    EXPECT_EQ(plat::ui::Text(dialog, kName), u"Untitled");
    ASSERT_TRUE(plat::ui::Click(dialog, kClose));
  };
  Open(kInches, {define}, [&](OpenSheet& sheet) {
    const GCustomMediaSize* stored = StoredSize(sheet.Context(), "Card");
    ASSERT_NE(stored, nullptr);
    card = stored->MediaCode();
    // Codes of user sizes start at 0x4000. The spooler's paper number is the code less 0x4000 plus
    // 1, so 0x4000 stands for number 1 and 0x4076 for 119.
    EXPECT_GE(card, 0x4000);
    EXPECT_EQ(stored->SizeIn(kHundredthsOfInch), (MediaSizePair{500, 700}));
    EXPECT_EQ(sheet.Value(attr::kPaperSize), card);
    EXPECT_TRUE(Offers(u"Card"));
    const std::vector<WORD> numbers = PaperNumbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), static_cast<WORD>(card - 0x4000 + 1)), numbers.end())
        << "its form's paper number";
    // The sheet's context finds it by code and name, and as a medium at a resolution.
    GCustomSizeLookup* lookup = sheet.Context().CustomSizes();
    ASSERT_NE(lookup, nullptr);
    OLCString name;
    EXPECT_TRUE(lookup->NameOf(card, name));
    EXPECT_STREQ(name.Data(), "Card");
    EXPECT_EQ(lookup->CodeOf(OLCString("Card")), card);
    // Lookup by name in the sheet's context respects case and answers 0 for no match, whereas the
    // dialog's own check for a taken name ignores case.
    EXPECT_EQ(lookup->CodeOf(OLCString("card")), 0) << "by exact name";
    const GMedia* media = sheet.Context().FindCustomMedia(card, 600, 600);
    ASSERT_NE(media, nullptr);
    // At 600 dots per inch, 5 by 7 inches is 5 * 600 = 3000 by 7 * 600 = 4200 dots.
    EXPECT_EQ(media->Size(), GPoint(3000, 4200));
  });
  // The second sheet runs on a new driver object, so the size has to be found again by a driver
  // that did not define it.
  Reopen();
  Open(
      kInches, {remove},
      [&](OpenSheet& sheet) {
        EXPECT_EQ(StoredSize(sheet.Context(), "Card"), nullptr);
        EXPECT_FALSE(Offers(u"Card"));
        EXPECT_EQ(sheet.Value(attr::kPaperSize), 1) << "the defaults' paper size";
      },
      card);
}

// A size is stored upright; names of standard forms are refused, the name of a stored
// size is replaced only when the user agrees and never taken by a rename.
TEST_F(CustomPaperSizeTest, NamesAreCheckedAndSizesStoredUpright) {
  const auto script = [](HWND dialog) {
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"Wide"));
    Enter(dialog, kWidth, u"8.5");
    Enter(dialog, kHeight, u"5.5");
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    // Selecting the saved name loads the stored values back into the edits, which is where the
    // swap shows: 8.5 by 5.5 was entered, 5.50 by 8.50 comes back.
    ASSERT_TRUE(plat::ui::Select(dialog, kName, u"Wide"));
    EXPECT_EQ(plat::ui::Text(dialog, kWidth), u"5.50") << "stored upright";
    EXPECT_EQ(plat::ui::Text(dialog, kHeight), u"8.50");

    // Counting the boxes first proves that the click raised exactly one new box and that the text
    // checked below is not left over from an earlier one.
    const size_t before = Boxes().Shown().size();
    // The lower case spelling shows that the comparison with standard names ignores case.
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"letter"));
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"&Rename") << "typing over a stored name renames it";
    Boxes().Expect(IDOK);
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    ASSERT_EQ(Boxes().Shown().size(), before + 1);
    EXPECT_EQ(Boxes().Shown().back().text,
              u"A standard paper size already exists with that name.  Please choose a different name.");
    EXPECT_EQ(Boxes().Shown().back().caption, u"Custom Paper Problem");
    EXPECT_EQ(Boxes().Shown().back().type, MB_ICONHAND);

    // The refused rename left the stored size selected for renaming, so another name can be typed
    // straight away. The list must then hold the new name alone, not both.
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"Narrow"));
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));  // renames "Wide"
    EXPECT_EQ(plat::ui::Items(dialog, kName), (std::vector<std::u16string>{u"Narrow"}));
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"D&elete");

    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"Third"));
    Enter(dialog, kWidth, u"4");
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"Sa&ve") << "a changed size is no rename";
    // Changing a dimension can put the name back to Untitled, as SavingOverAStoredNameAsksFirst
    // shows, so the name is typed again before saving.
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"Third"));
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    ASSERT_TRUE(plat::ui::Select(dialog, kName, u"Narrow"));
    // Differs from the stored "Third" only in case. A rename onto a taken name is refused
    // outright, while a Save under one asks whether to replace it.
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"third"));
    Boxes().Expect(IDOK);
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    EXPECT_EQ(Boxes().Shown().back().text,
              u"A custom paper already exists with that name.  Please choose another name.");
  };
  Open(kInches, {script}, [](OpenSheet& sheet) {
    ASSERT_EQ(StoredSizes(sheet.Context()).size(), 2u);
    const GCustomMediaSize* narrow = StoredSize(sheet.Context(), "Narrow");
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->SizeIn(kHundredthsOfInch), (MediaSizePair{550, 850}));
    const GCustomMediaSize* third = StoredSize(sheet.Context(), "Third");
    ASSERT_NE(third, nullptr);
    // Only the width was changed to 4 inches, so the height of 8.5 inches carries over from
    // Narrow, the size that was selected.
    EXPECT_EQ(third->SizeIn(kHundredthsOfInch), (MediaSizePair{400, 850}));
  });
}

// Save or Rename with an empty or blank name is refused with a message: no size, no form.
TEST_F(CustomPaperSizeTest, AnEmptyNameDefinesNothing) {
  // Taken before the dialog runs and compared as a whole afterwards, so a form added, lost or
  // moved would show.
  const std::vector<std::u16string> formsBefore = PaperNames();
  const auto script = [](HWND dialog) {
    for (const std::u16string name : {u"", u"   "}) {
      ASSERT_TRUE(SetDlgItemTextW(dialog, kName, name.c_str()));
      Boxes().Expect(IDOK);
      const size_t before = Boxes().Shown().size();
      ASSERT_TRUE(plat::ui::Click(dialog, kAction));
      ASSERT_EQ(Boxes().Shown().size(), before + 1);
      EXPECT_EQ(Boxes().Shown().back().text, u"Please type a name for the custom paper.");
      EXPECT_EQ(Boxes().Shown().back().caption, u"Custom Paper Problem");
      EXPECT_TRUE(plat::ui::Items(dialog, kName).empty());
    }
  };
  Open(kInches, {script}, [](OpenSheet& sheet) { EXPECT_TRUE(StoredSizes(sheet.Context()).empty()); });
  EXPECT_EQ(PaperNames(), formsBefore);
  EXPECT_FALSE(Offers(u"Untitled"));
}

// A name no form can carry defines nothing: the user is told what is wrong with it (not
// that it is missing, nor that too many papers are defined), and the name stays in its
// field to be changed.
TEST_F(CustomPaperSizeTest, ANameNoFormCanCarryIsToldAndDefinesNothing) {
  const std::vector<std::u16string> formsBefore = PaperNames();
  const std::u16string notKept = u"Some characters of this name cannot be kept. Change the name and try again.";
  const std::u16string control =
      u"A paper name cannot hold a tab or another control character.  Please type the name without it.";
  // The first name has characters that cannot be kept; the other two hold a tab and an escape
  // character. Each kind of problem has its own message.
  const struct {
    std::u16string name;
    std::u16string told;
  } cases[] = {
      {u"\u6771\u4eac", notKept},
      {u"Wide\tcard", control},
      {u"Line\x1B[7m", control},
  };
  // Captures by reference to reach the cases; this is fine because the script runs inside the Open
  // call below, while they still exist.
  const auto script = [&](HWND dialog) {
    for (const auto& c : cases) {
      ASSERT_TRUE(plat::ui::Type(dialog, kName, c.name));
      Boxes().Expect(IDOK);
      const size_t before = Boxes().Shown().size();
      ASSERT_TRUE(plat::ui::Click(dialog, kAction));
      ASSERT_EQ(Boxes().Shown().size(), before + 1);
      EXPECT_EQ(Boxes().Shown().back().text, c.told);
      EXPECT_EQ(Boxes().Shown().back().caption, u"Custom Paper Problem");
      EXPECT_EQ(plat::ui::Text(dialog, kName), c.name);
    }
  };
  Open(kInches, {script}, [](OpenSheet& sheet) { EXPECT_TRUE(StoredSizes(sheet.Context()).empty()); });
  EXPECT_EQ(PaperNames(), formsBefore);
}

// Saving under a stored name replaces that size only when the user says yes; switching
// units converts the sizes shown and stored.
TEST_F(CustomPaperSizeTest, SavingOverAStoredNameAsksFirst) {
  const auto script = [](HWND dialog) {
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"Card"));
    Enter(dialog, kWidth, u"5");
    Enter(dialog, kHeight, u"7");
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    Enter(dialog, kWidth, u"6");
    EXPECT_EQ(plat::ui::Text(dialog, kName), u"Untitled") << "a changed size is a new one";
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"Sa&ve");
    // Matches the stored "Card" apart from case, which is enough to raise the question. After the
    // replacement the size carries the new spelling, "card".
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"card"));
    // No comes first: the same click then asks again, which shows that the refusal left both the
    // stored size and the typed entry in place. Yes then replaces it.
    for (int answer : {IDNO, IDYES}) {
      Boxes().Expect(answer);
      ASSERT_TRUE(plat::ui::Click(dialog, kAction));
      EXPECT_EQ(Boxes().Shown().back().text,
                u"A custom paper already exists with that name.  Do you want to replace the existing item?");
      EXPECT_EQ(Boxes().Shown().back().type, MB_YESNO | MB_ICONQUESTION);
    }
    ASSERT_TRUE(plat::ui::Click(dialog, kUnits));
    // 6 * 25.4 = 152.4, shown as whole millimetres.
    EXPECT_EQ(plat::ui::Text(dialog, kWidth), u"152") << "6 inches in millimetres";
    EXPECT_EQ(plat::ui::Text(dialog, kUnits), u"&Use Inches");
    EXPECT_TRUE(plat::ui::Visible(dialog, kWidthMillimetres));
    EXPECT_FALSE(plat::ui::Visible(dialog, kWidthInches));
  };
  Open(kInches, {script}, [](OpenSheet& sheet) {
    ASSERT_EQ(StoredSizes(sheet.Context()).size(), 1u);
    const GCustomMediaSize* card = StoredSize(sheet.Context(), "card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Unit(), kMicrometre) << "stored sizes follow the unit";
    // The stored width keeps its precision: 6 inches is 152400 micrometres. Had the displayed 152
    // millimetres been stored instead, this would come out near 598 hundredths.
    EXPECT_EQ(card->SizeIn(kHundredthsOfInch), (MediaSizePair{600, 700}));
    EXPECT_EQ(sheet.Value(attr::kMeasurementUnits), 2);
  });
}

// A working size beyond the printer's limits (a larger standard paper taken as the
// start) is refused with a message, and nothing is stored.
TEST_F(CustomPaperSizeTest, ASizeBeyondTheLimitsIsRefused) {
  // Serves as the medium's code, as the paper size in the settings and in the mapping to the
  // spooler's form.
  constexpr int16_t kTabloid = 3;
  const auto script = [](HWND dialog) {
    EXPECT_EQ(plat::ui::Text(dialog, kWidth), u"11.00") << "the paper size's own dimensions";
    ASSERT_TRUE(plat::ui::Type(dialog, kName, u"Big"));
    Boxes().Expect(IDOK);
    // The width is never typed here, so the edit has no chance to pull it within the limits, and
    // the check made on saving has to catch it.
    ASSERT_TRUE(plat::ui::Click(dialog, kAction));
    EXPECT_EQ(Boxes().Shown().back().caption, u"Custom Paper Problem");
    EXPECT_EQ(Boxes().Shown().back().type, MB_ICONHAND);
    EXPECT_EQ(plat::ui::Text(dialog, kAction), u"Sa&ve");
  };
  // Calls Play directly because the model's media pool and the driver's paper mappings must be
  // extended before the sheet opens, which Open has no way to do.
  Play(
      SheetDescriptor::kDocumentSheet,
      [&](SheetDescriptor& sheet) {
        MPersistentObject* pool = sheet.model->GetAttributes()->FindById(attr::kMediaPool);
        ASSERT_NE(pool, nullptr);
        // 6600 by 10200 dots at 600 per inch is 11 by 17 inches, wider than the 8.5 inches the
        // printer allows for a custom size.
        pool->Add(new GMedia("Tabloid", GPoint(6600, 10200), GPoint(6400, 10000), GPoint(100, 100), 0, kTabloid, 600,
                             600, attr::kMedia, 0, nullptr, "Plain"));
        // The spooler's form 3 stands for it, and the printer scales from larger paper.
        ASSERT_TRUE(sheet.driver->GetPaperMappings()->AddUniquePdlId(new GResourceMapping(0, kTabloid, kTabloid, 0)));
        for (const auto& [id, value] : {std::pair<int32_t, int16_t>{attr::kPaperSize, kTabloid},
                                        {attr::kScaleFromLargePaper, 1}}) {
          // Changes the value already held in the settings, so the test stops here if the
          // attribute is absent or of another type.
          auto* held = dynamic_cast<GValueAttribute*>(sheet.settings->FindById(id));
          ASSERT_NE(held, nullptr) << id;
          held->SetValue(value);
        }
        SetChoice(*sheet.settings, attr::kMeasurementUnits, kInches);
      },
      [&](OpenSheet& sheet) {
        plat::Current<plat::DialogScripts>().QueueById(kDialog, script);
        ASSERT_TRUE(plat::ui::Click(sheet.Show(kPaper), kCustomButton));
        EXPECT_TRUE(StoredSizes(sheet.Context()).empty());
        EXPECT_FALSE(Offers(u"Big"));
      });
}

// The width edit: values are read when the edit is left and kept within the limits
// (3 to 8.5 inches wide on the Z410c); text that is no number changes nothing.
TEST_F(CustomPaperSizeTest, TheWidthStaysWithinTheLimits) {
  // Set before the sheet opens; from then on the dialog both reads and shows a comma as the
  // decimal separator.
  SetInternational(u"sDecimal", u",");
  const auto script = [](HWND dialog) {
    struct Case {
      const char16_t* typed;
      const char16_t* shown;
    };
    // The rows run in order on the same edit. An ignored entry therefore shows what the row before
    // it left, as with "abc", which keeps the 8,50 from "8,5".
    const Case cases[] = {
        {u"2,95", u"3,00"},   // below the minimum: raised to it
        {u"8,5", u"8,50"},    // the locale's separator
        {u"abc", u"8,50"},    // not a number: ignored
        {u"-2", u"8,50"},     // negative: ignored
        {u"1e30", u"8,50"},   // far beyond the maximum: lowered to it
        {u"99999999999999", u"8,50"},
        {u"4,04", u"4,04"},
    };
    for (const Case& c : cases) {
      Enter(dialog, kWidth, c.typed);
      // The label takes three characters of the typed text, counting the terminating null for
      // "-2", so a row needs at least two characters.
      EXPECT_EQ(plat::ui::Text(dialog, kWidth), c.shown) << std::string(c.typed, c.typed + 3);
    }
    // 4,04 plus a step of 0,10 is 4,14, and cutting it to tenths gives 4,10.
    ASSERT_TRUE(plat::ui::Spin(dialog, kWidthSpin, 1));
    EXPECT_EQ(plat::ui::Text(dialog, kWidth), u"4,10") << "a step of 0.1 inch, cut to a tenth";
    Enter(dialog, kWidth, u"3");
    // Two steps down from 3,00 would reach 2,80, so the minimum holds it where it is.
    ASSERT_TRUE(plat::ui::Spin(dialog, kWidthSpin, -2));
    EXPECT_EQ(plat::ui::Text(dialog, kWidth), u"3,00") << "no step below the minimum";
  };
  Open(kInches, {script}, [](OpenSheet&) {});
}

// Inches are read to the nearest hundredth, so 8.504 gives 850 and 8.505 gives 851. Millimetres
// lose their fraction instead: 216.9 is read as 216, that is 216000 micrometres. Empty, negative
// and non-numeric text gives no value at all, which is distinct from zero.
TEST(CustomDimensionText, ValuesAreShownAndReadInTheirUnit) {
  struct Case {
    const char* text;
    int32_t unit;
    std::optional<uint32_t> value;
  };
  const Case cases[] = {
      {"8.5", kHundredthsOfInch, 850},     {"8.504", kHundredthsOfInch, 850},
      {"8.505", kHundredthsOfInch, 851},   {" 11", kHundredthsOfInch, 1100},
      {"x", kHundredthsOfInch, std::nullopt}, {"-1", kHundredthsOfInch, std::nullopt},
      {"", kHundredthsOfInch, std::nullopt},  {"nan", kHundredthsOfInch, std::nullopt},
      {"1e300", kHundredthsOfInch, 5000},  {"216", kMicrometre, 216000},
      {"216.9", kMicrometre, 216000},      {"4294967295", kMicrometre, 300000},
      {"-3", kMicrometre, std::nullopt},   {"mm", kMicrometre, std::nullopt},
  };
  for (const Case& c : cases) {
    // The ceilings are 300 millimetres and 50 inches in the unit's own steps. Values above them
    // are lowered rather than refused: 4294967295 millimetres, too large for 32 bits once turned
    // into micrometres, comes out as 300000.
    const uint32_t ceiling = c.unit == kMicrometre ? 300000 : 5000;
    EXPECT_EQ(GCustomDimensionWrapper::ParseValue(OLCString(c.text), c.unit, OLCString("."), ceiling), c.value)
        << c.text;
  }
  EXPECT_STREQ(GCustomDimensionWrapper::FormatValue(850, kHundredthsOfInch, OLCString(",")).Data(), "8,50");
  // Values under one inch keep a leading zero and two decimals, so 5 hundredths is not shown as
  // "0.5".
  EXPECT_STREQ(GCustomDimensionWrapper::FormatValue(5, kHundredthsOfInch, OLCString(".")).Data(), "0.05");
  // Showing millimetres rounds to the nearest, unlike reading them: 215900 micrometres becomes
  // 216, while 215499 stays at 215.
  EXPECT_STREQ(GCustomDimensionWrapper::FormatValue(215900, kMicrometre, OLCString(".")).Data(), "216");
  EXPECT_STREQ(GCustomDimensionWrapper::FormatValue(215499, kMicrometre, OLCString(".")).Data(), "215");
}

}  // namespace
}  // namespace winnt40test
