// The font DIMM dialogs played on the Z410c's device sheet: a DIMM added from PFM files
// chosen in the open-file dialog, its fonts disabled and enabled, DIMMs removed with OK
// and with Cancel, a cartridge confirming the Add dialog at once, all four sets in use,
// and the Fonts group of More Configuration Options opening the dialog on its first tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver/GFontSetFiles.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GPeripheral.h"
#include "platform/files/Files.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GoldenPicture.h"
#include "platform/system/EventLog.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/FileDialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowPicture.h"
#include "support/FontMetricsBuilder.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/fontdimms/FontDIMMDialogs.h"
#include "ui/controls/fontdimms/FontFileBytes.h"
#include "ui/controls/fontdimms/GAddFontDIMMFeature.h"
#include "ui/controls/fontdimms/GFontDIMMFile.h"
#include "ui/controls/fontdimms/GFontDIMMWrapper.h"
#include "ui/dialogs/GModalDialog.h"
#include "winnt40/GNTOSFactory.h"
#include "winnt40/HostedSheetFixture.h"
#include "winnt40/LayoutCheck.h"

namespace winnt40test {
namespace fontdimmdialogstest {
namespace {

// The WORD values are the dialog ids that scripts are queued under, the int values control ids
// inside those dialogs: 7105 to 7110 belong to the dialog 7100, 7201 to 7205 to the dialog 7200.
// The controls of the dialog 7300 are written as plain numbers where they are used.
constexpr WORD kConfigure = 7100;
constexpr WORD kAdd = 7200;
constexpr WORD kErrors = 7300;
constexpr WORD kMoreConfiguration = 7500;
constexpr int kDimms = 7105;
constexpr int kToggle = 7106;
constexpr int kRemove = 7107;
constexpr int kFonts = 7109;
constexpr int kAddButton = 7110;
constexpr int kBrowse = 7201;
constexpr int kName = 7204;
constexpr int kLocation = 7205;
constexpr const char16_t* kFolder = u"C:\\Fonts";

// Draws the window into an off-screen 32-bit bitmap of its own size and compares that with the
// stored picture of the given name. The ASSERT ends only this helper, so a caller's script carries
// on after a failed draw.
void ExpectDialogPicture(HWND window, const std::string& name) {
  const SIZE size = plat::WindowPicture::SizeOf(window);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, window));
  const plat::test::GoldenResult result = plat::test::CompareWithGolden(dc, name);
  EXPECT_TRUE(result.same) << result.message;
  // The DC goes first because GDI does not delete a bitmap that is still selected into a DC.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

plat::DialogScripts& Dialogs() { return plat::Current<plat::DialogScripts>(); }
plat::FileDialogScripts& FileDialogs() { return plat::Current<plat::FileDialogScripts>(); }

// Builds the bytes of a PFM file for one face. The weight shows up in the listed name: with 700
// the face Univers is listed as "Univers -Bd", with the default 400 as plain "Univers".
std::vector<uint8_t> Pfm(const char* face, uint16_t weight = 400) {
  test::PfmSpec spec;
  spec.face = face;
  spec.weight = weight;
  return test::BuildPfm(spec);
}

// Fixture on top of the hosted sheet. A test writes font files to kFolder, queues a script for
// each dialog it expects, then runs the dialog and checks the font sets, their files and the
// stored lists through driver_ and factory_. The font sets used are numbered 6 to 9.
class FontDIMMDialogsTest : public HostedSheetTest {
 protected:
  void SetUp() override {
    HostedSheetTest::SetUp();
    // CreateDirectoryW also fails when the folder exists, so this requires each test to start
    // without C:\Fonts.
    ASSERT_NE(CreateDirectoryW(kFolder, nullptr), FALSE);
    // Message boxes that a test does not script are answered with IDOK, so an unexpected one does
    // not by itself fail the test.
    plat::MessageBoxLog::SetUnscriptedHandler([](const plat::MessageBoxRecord&) { return IDOK; });
  }

  static void WriteFont(const std::u16string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(fontdimms::FontFileBytes::Replace(std::u16string(kFolder) + u"\\" + name, bytes));
  }

  // Opens the device sheet and runs Configure Font DIMMs from its page.
  void RunConfigureDialog() {
    // DoModal returns only once the dialog has closed, so the scripts and file picks must be
    // queued before this method is called. The dialog's result is dropped; tests judge the outcome
    // by the sets and files left behind.
    Play(
        SheetDescriptor::kDeviceSheet, [](SheetDescriptor&) {},
        [](OpenSheet& sheet) {
          HWND page = sheet.Show(0);
          GUIContext& context = sheet.Context();
          std::unique_ptr<GModalDialog> dialog = fontdimms::MakeConfigureFontDIMMsDialog(context, *context.UIDriver());
          (void)dialog->DoModal(page, 0);
        });
  }

  // A DIMM made from PFM files as the Add dialog makes it; its set.
  int AddDimm(const std::u16string& name, const std::vector<std::u16string>& files) {
    // Goes through the importer directly, without a dialog, so tests can prepare DIMMs without
    // using up queued scripts.
    GAddFontDIMMFeature importer(nullptr, *driver_);
    importer.SetName(name);
    for (const std::u16string& file : files) importer.AddChosen(file);
    // The target is asked for before the import, while that set is still free. Starting with no
    // DIMMs, the first call gives 6 and the next 7.
    const int set = importer.TargetSet();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function returning int.
    EXPECT_EQ(importer.ImportFiles(kFolder, u"*.pfm"), 1);
    return set;
  }

  // Path of the DIMM file that the set names, or an empty string when it names none.
  std::u16string SetFile(int set) const {
    const OLWString path = GFontSetFiles::GetFontSetFile(*driver_, set);
    return std::u16string(path.Data(), path.Length());
  }

  // Loads the stored "AddedFonts" object afresh on each call, so it sees what was saved rather
  // than a cached list. The result -1 means that there is no such list, which differs from 0 for a
  // list without fonts. List 422 goes with set 6 and 423 with set 7.
  int32_t AddedFontCount(int32_t listId) {
    std::unique_ptr<MPersistentObject> stored = factory_->LoadNamedObject(driver_.get(), OLWString(u"AddedFonts"), 0);
    auto* added = dynamic_cast<GDeviceFontListComposite*>(stored.get());
    // The list is a borrowed pointer into the object held by stored, so it must not outlive this
    // function; the count is read before stored is destroyed.
    auto* list = added == nullptr ? nullptr : dynamic_cast<GDeviceFontList*>(added->FindListById(listId));
    return list == nullptr ? -1 : list->Count();
  }
};

// Runs three dialogs nested in one another. The click on kAddButton returns only after the Add and
// error dialogs have closed, so the lines after it in the Configure script already see the new
// DIMM.
TEST_F(FontDIMMDialogsTest, ADIMMIsAddedFromChosenPfmFilesAndItsFontsDisabledAndEnabled) {
  WriteFont(u"univers.pfm", Pfm("Univers", 700));
  WriteFont(u"garamond.pfm", Pfm("Garamond"));
  // 150 bytes of 0xEE do not form a readable PFM, which gives the error dialog one file to report
  // while the other two are imported.
  WriteFont(u"broken.pfm", std::vector<uint8_t>(150, 0xEE));
  FileDialogs().QueuePick(kFolder, {u"univers.pfm", u"garamond.pfm", u"broken.pfm"});
  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Items(dialog, kDimms).empty());
    EXPECT_FALSE(plat::ui::Enabled(dialog, IDOK));
    EXPECT_FALSE(plat::ui::Enabled(dialog, kRemove));
    EXPECT_TRUE(plat::ui::Click(dialog, kAddButton));
    EXPECT_EQ(plat::ui::Items(dialog, kDimms), std::vector<std::u16string>{u"Office"});
    EXPECT_TRUE(plat::ui::Enabled(dialog, IDOK));
    EXPECT_TRUE(plat::ui::Select(dialog, kDimms, 0));
    EXPECT_TRUE(plat::ui::Enabled(dialog, kRemove));
    // The fonts are listed by name, not in the order picked: univers.pfm was chosen first, yet
    // Garamond is row 0 and Univers row 1.
    EXPECT_EQ(plat::ui::Items(dialog, kFonts),
              (std::vector<std::u16string>{u"Garamond (Enabled)", u"Univers -Bd (Enabled)"}));
    // Selecting a DIMM selects none of its fonts, and without a selected font there is nothing to
    // toggle.
    EXPECT_FALSE(plat::ui::Enabled(dialog, kToggle));
    EXPECT_TRUE(plat::ui::Select(dialog, kFonts, 1));
    EXPECT_EQ(plat::ui::Text(dialog, kToggle), u"&Disable Font");
    EXPECT_TRUE(plat::ui::Click(dialog, kToggle));
    EXPECT_EQ(plat::ui::Items(dialog, kFonts),
              (std::vector<std::u16string>{u"Garamond (Enabled)", u"Univers -Bd (Disabled)"}));
    // The toggle changes the row's text, so the font is selected again before the button is read.
    // The button names the action it will take, not the present state: a disabled font offers
    // "&Enable Font".
    EXPECT_TRUE(plat::ui::Select(dialog, kFonts, 1));
    EXPECT_EQ(plat::ui::Text(dialog, kToggle), u"&Enable Font");
    // Moves the selection to Garamond so that the picture below is taken in a fixed state.
    EXPECT_TRUE(plat::ui::Select(dialog, kFonts, 0));
    ExpectDialogPicture(dialog, "font-dimms-configure");
    CheckLayout(dialog, "Configure Font DIMMs");
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  Dialogs().QueueById(kAdd, [](HWND dialog) {
    EXPECT_EQ(plat::ui::Text(dialog, kName), u"DIMM Fonts 1");
    // The suggested name alone is not enough for OK; it becomes available once Browse has brought
    // in files.
    EXPECT_FALSE(plat::ui::Enabled(dialog, IDOK));
    EXPECT_TRUE(plat::ui::Click(dialog, kBrowse));
    EXPECT_EQ(plat::ui::Text(dialog, kLocation), kFolder);
    EXPECT_TRUE(plat::ui::Enabled(dialog, IDOK));
    // The suggested name is emptied first so that the typed text is the whole name. "Office" is
    // then what the Configure list and the DIMM file must show.
    EXPECT_NE(SetDlgItemTextW(dialog, kName, u""), FALSE);
    EXPECT_TRUE(plat::ui::Type(dialog, kName, u"Office"));
    ExpectDialogPicture(dialog, "font-dimms-add");
    CheckLayout(dialog, "Add Font DIMM");
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  Dialogs().QueueById(kErrors, [](HWND dialog) {
    // The failed file is given by its full path, while the fonts that made it are given by face
    // name alone: "Univers" here, against "Univers -Bd" in the Configure dialog.
    EXPECT_EQ(plat::ui::Items(dialog, 7303), std::vector<std::u16string>{u"C:\\Fonts\\broken.pfm"});
    EXPECT_FALSE(plat::ui::Enabled(dialog, 7306));
    EXPECT_EQ(plat::ui::Items(dialog, 7309), (std::vector<std::u16string>{u"Garamond", u"Univers"}));
    ExpectDialogPicture(dialog, "font-dimms-errors");
    CheckLayout(dialog, "Error Configuring DIMM Fonts");
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });

  RunConfigureDialog();

  // The expectations inside a script count only if it runs, so a pending count of 0 proves that
  // all three dialogs appeared.
  EXPECT_EQ(Dialogs().Pending(), 0u);
  ASSERT_EQ(FileDialogs().ShownDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs().ShownDialogs()[0].title, u"Font DIMM Files");
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 6), 1u);
  GFontDIMMFile dimm(*driver_, 6);
  ASSERT_TRUE(dimm.ReadAll());
  EXPECT_EQ(dimm.Name(), "Office");
  ASSERT_EQ(dimm.Contents().fonts.size(), 2u);
  for (const driver::FontDataEntry& font : dimm.Contents().fonts) {
    // Compares both ways: Univers -Bd must be hidden and Garamond must not be.
    EXPECT_EQ(font.IsHidden(), font.name == "Univers -Bd") << font.name;
  }
  // The printer's added fonts hold the DIMM's enabled font alone.
  EXPECT_EQ(AddedFontCount(422), 1);
  EXPECT_TRUE(GFontSetFiles::IsMassStorageFontsEnabled(*driver_));
}

// Two DIMMs hold the same font in different states. With both selected, one click must bring them
// to the same state, disabled.
TEST_F(FontDIMMDialogsTest, AFontEnabledInOneSelectedDIMMIsDisabledInAll) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  ASSERT_EQ(AddDimm(u"A", {u"univers.pfm"}), 6);
  ASSERT_EQ(AddDimm(u"B", {u"univers.pfm"}), 7);
  {
    // The inner scope destroys this file object before the dialog opens the same DIMM file; Flush
    // has by then written the change.
    GFontDIMMFile b(*driver_, 7);
    ASSERT_TRUE(b.ReadAll());
    ASSERT_EQ(b.SetFontEnabled("Univers", false), 1);
    ASSERT_TRUE(b.Flush());
  }
  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Select(dialog, kDimms, 0));
    EXPECT_TRUE(plat::ui::AddToSelection(dialog, kDimms, 1));
    // The font gets one row for each DIMM, even under the same name, with the disabled row sorted
    // first.
    EXPECT_EQ(plat::ui::Items(dialog, kFonts),
              (std::vector<std::u16string>{u"Univers (Disabled)", u"Univers (Enabled)"}));
    EXPECT_TRUE(plat::ui::Select(dialog, kFonts, 0));
    // The selected row reads "Disabled", yet the button offers to disable, because the other
    // selected DIMM still has the font enabled. The click therefore acts on the font in both
    // DIMMs, not just on the chosen row.
    EXPECT_EQ(plat::ui::Text(dialog, kToggle), u"&Disable Font");
    EXPECT_TRUE(plat::ui::Click(dialog, kToggle));
    EXPECT_EQ(plat::ui::Items(dialog, kFonts),
              (std::vector<std::u16string>{u"Univers (Disabled)", u"Univers (Disabled)"}));
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  RunConfigureDialog();
  // Reads both files back from disk, since the list text alone would not show that OK saved the
  // change.
  for (int set : {6, 7}) {
    GFontDIMMFile dimm(*driver_, set);
    ASSERT_TRUE(dimm.ReadAll());
    ASSERT_EQ(dimm.Contents().fonts.size(), 1u);
    EXPECT_TRUE(dimm.Contents().fonts[0].IsHidden()) << set;
  }
}

// The list shows a name once, so one row can stand for several sets. Set 7 has no row of its own,
// and OK must not take that for a removal.
TEST_F(FontDIMMDialogsTest, TwoDIMMsOfOneNameAreListedOnceAndBothKept) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  WriteFont(u"garamond.pfm", Pfm("Garamond"));
  ASSERT_EQ(AddDimm(u"Same", {u"univers.pfm"}), 6);
  ASSERT_EQ(AddDimm(u"Same", {u"garamond.pfm"}), 7);
  const std::u16string second = SetFile(7);
  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_EQ(plat::ui::Items(dialog, kDimms), std::vector<std::u16string>{u"Same"});
    EXPECT_TRUE(plat::ui::Select(dialog, kDimms, 0));
    // Selecting the shared row shows the fonts of both sets together: Garamond from set 7 and
    // Univers from set 6.
    EXPECT_EQ(plat::ui::Items(dialog, kFonts),
              (std::vector<std::u16string>{u"Garamond (Enabled)", u"Univers (Enabled)"}));
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  RunConfigureDialog();
  EXPECT_TRUE(fontdimms::FontFileBytes::Exists(second));
  EXPECT_EQ(SetFile(7), second);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 7), 1u);
}

TEST_F(FontDIMMDialogsTest, ARemovedDIMMComesBackOnCancelAndLosesItsFileOnOK) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  WriteFont(u"garamond.pfm", Pfm("Garamond"));
  ASSERT_EQ(AddDimm(u"First", {u"univers.pfm"}), 6);
  ASSERT_EQ(AddDimm(u"Second", {u"garamond.pfm"}), 7);
  const std::u16string first = SetFile(6);
  (void)driver_->UpdateAddedFonts();
  // Both lists must exist beforehand, or the -1 expected at the end would prove nothing.
  ASSERT_EQ(AddedFontCount(422), 1);
  ASSERT_EQ(AddedFontCount(423), 1);

  // Cancel has to come first. It leaves both DIMMs in place for the second pass, whereas an OK
  // would leave no "First" to remove again.
  for (const int close : {IDCANCEL, IDOK}) {
    Dialogs().QueueById(kConfigure, [close](HWND dialog) {
      EXPECT_EQ(plat::ui::Items(dialog, kDimms), (std::vector<std::u16string>{u"First", u"Second"}));
      EXPECT_TRUE(plat::ui::Select(dialog, kDimms, 0));
      EXPECT_TRUE(plat::ui::Click(dialog, kRemove));
      // The row goes as soon as Remove is clicked, before the dialog closes. What differs between
      // the two passes is only what happens to the set and its file afterwards.
      EXPECT_EQ(plat::ui::Items(dialog, kDimms), std::vector<std::u16string>{u"Second"});
      EXPECT_TRUE(plat::ui::Click(dialog, close));
    });
    RunConfigureDialog();
    if (close == IDCANCEL) {
      EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 6), 1u);
      EXPECT_TRUE(fontdimms::FontFileBytes::Exists(first));
      EXPECT_EQ(AddedFontCount(422), 1);
    }
  }
  EXPECT_FALSE(fontdimms::FontFileBytes::Exists(first));
  EXPECT_TRUE(SetFile(6).empty());
  EXPECT_EQ(AddedFontCount(422), -1);  // the removed set's fonts left the printer's list
  EXPECT_EQ(AddedFontCount(423), 1);   // the other set's stayed
}

// A DIMM file damaged on disk (its bytes inverted, its size kept): the dialog cannot list
// it and says so in the event log, and an OK, the printer's added fonts brought up to date
// and a later import leave its file, its set and its stored fonts as they were.
TEST_F(FontDIMMDialogsTest, ADamagedDIMMFileIsReportedAndKeptWithItsSetAndFonts) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  WriteFont(u"garamond.pfm", Pfm("Garamond"));
  WriteFont(u"futura.pfm", Pfm("Futura"));
  ASSERT_EQ(AddDimm(u"First", {u"univers.pfm"}), 6);
  ASSERT_EQ(AddDimm(u"Second", {u"garamond.pfm"}), 7);
  (void)driver_->UpdateAddedFonts();
  const std::u16string first = SetFile(6);
  std::vector<uint8_t> damaged;
  ASSERT_TRUE(fontdimms::FontFileBytes::Read(first, GFontDIMMFile::kMaxFileBytes, damaged));
  // Inverting changes every byte, for example 0x00 to 0xFF, and leaves the length alone, so a
  // check of the size could not notice the damage.
  for (uint8_t& byte : damaged) byte = static_cast<uint8_t>(~byte);
  ASSERT_TRUE(fontdimms::FontFileBytes::Replace(first, damaged));

  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_EQ(plat::ui::Items(dialog, kDimms), std::vector<std::u16string>{u"Second"});
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  RunConfigureDialog();
  (void)driver_->UpdateAddedFonts();
  // Set 8, not 6: the set with the unreadable file still counts as in use and is not handed out
  // again.
  EXPECT_EQ(AddDimm(u"Third", {u"futura.pfm"}), 8);

  std::vector<uint8_t> kept;
  EXPECT_TRUE(fontdimms::FontFileBytes::Read(first, GFontDIMMFile::kMaxFileBytes, kept));
  // The file must still hold the damaged bytes exactly, so it was neither repaired, rewritten nor
  // replaced.
  EXPECT_EQ(kept, damaged);
  EXPECT_EQ(SetFile(6), first);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 6), 1u);
  // The count of 1 dates from before the damage. The update made since then could not read the
  // fonts from the file and had to keep the stored list.
  EXPECT_EQ(AddedFontCount(422), 1);
  std::vector<plat::EventLogRecord> events = plat::Current<plat::EventLog>().Records();
  // One event for the whole test: the OK, the update and the later import add no further ones. Its
  // last string contains the path of the damaged file.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].strings.back().find(first), std::u16string::npos);
}

// A DIMM file that the printer's configuration names under kAddedFontsText is kept, together with
// its set, even when the user removes the DIMM and confirms with OK.
TEST_F(FontDIMMDialogsTest, TheDevicesOwnFontFileStaysWhenItsDIMMIsRemoved) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  ASSERT_EQ(AddDimm(u"Device", {u"univers.pfm"}), 6);
  const std::u16string file = SetFile(6);
  // The configuration is given the bare file name, so everything up to the last backslash is cut
  // off.
  const std::u16string name = file.substr(file.find_last_of(u'\\') + 1);
  // The name is narrowed one character at a time, which is right only for ASCII names.
  driver_->GetConfiguration()->Add(
      new GStringAttribute(std::string(name.begin(), name.end()).c_str(), attr::kAddedFontsText));
  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Select(dialog, kDimms, 0));
    EXPECT_TRUE(plat::ui::Click(dialog, kRemove));
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  RunConfigureDialog();
  EXPECT_TRUE(fontdimms::FontFileBytes::Exists(file));
  EXPECT_EQ(SetFile(6), file);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 6), 1u);
}

TEST_F(FontDIMMDialogsTest, ADIMMAddedOverARemovedOneIsDroppedOnCancel) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  WriteFont(u"garamond.pfm", Pfm("Garamond"));
  // Fills sets 6 to 9 in order, so "A" is set 6 and becomes row 0 in the dialog.
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) (void)AddDimm(name, {u"univers.pfm"});
  const std::u16string first = SetFile(6);
  FileDialogs().QueuePick(kFolder, {u"garamond.pfm"});
  std::u16string added;
  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Select(dialog, kDimms, 0));
    EXPECT_TRUE(plat::ui::Click(dialog, kRemove));
    EXPECT_TRUE(plat::ui::Click(dialog, kAddButton));  // the removed DIMM's set is the only free one
    // The new DIMM appears in its sorted place, last here. The number in the suggested name
    // follows the set in these tests: set 6 gives "DIMM Fonts 1" and set 7 "DIMM Fonts 2".
    EXPECT_EQ(plat::ui::Items(dialog, kDimms), (std::vector<std::u16string>{u"B", u"C", u"D", u"DIMM Fonts 1"}));
    EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
  });
  // Captures by reference so that added can be filled while the dialogs are still open. Once the
  // Add dialog is confirmed, set 6 already names the new file, and the later Cancel has to undo
  // that.
  Dialogs().QueueById(kAdd, [&](HWND dialog) {
    EXPECT_TRUE(plat::ui::Click(dialog, kBrowse));
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    added = SetFile(6);
  });
  Dialogs().QueueById(kErrors, [](HWND dialog) { EXPECT_TRUE(plat::ui::Click(dialog, IDOK)); });

  RunConfigureDialog();

  // Still empty if the Add script never ran, in which case the comparisons below would mean
  // nothing.
  ASSERT_FALSE(added.empty());
  // The import wrote to a path of its own instead of over the removed DIMM's file. That is what
  // lets Cancel bring the first DIMM back.
  EXPECT_NE(added, first);
  EXPECT_EQ(SetFile(6), first);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 6), 1u);
  EXPECT_TRUE(fontdimms::FontFileBytes::Exists(first));
  EXPECT_FALSE(fontdimms::FontFileBytes::Exists(added));
}

// The DIMM files in the driver's directory, by bare name, sorted.
std::vector<std::u16string> DimmFilesIn(const std::u16string& directory) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((directory + u"\\kzdim*.kzd").c_str(), &found);
  // No match also gives INVALID_HANDLE_VALUE, so a folder without DIMM files yields an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already delivered the first entry, so it is stored before FindNextFileW
  // asks for another.
  do {
    names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found) != FALSE);
  (void)FindClose(search);
  // The search promises no particular order; sorting lets two listings be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

// Each cancelled import takes a set that is not in use and writes a fresh file for it:
// Cancel deletes that file again, so the driver's directory keeps the DIMM files it had and
// gains none that no set names.
TEST_F(FontDIMMDialogsTest, ImportsCancelledAgainAndAgainLeaveOnlyTheFilesTheSetsName) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  WriteFont(u"garamond.pfm", Pfm("Garamond"));
  ASSERT_EQ(AddDimm(u"Kept", {u"univers.pfm"}), 6);
  const std::u16string kept = SetFile(6);
  OLWString directory;
  factory_->GetModuleDirectory(directory);
  const std::u16string folder(directory.Data(), directory.Length());
  const std::vector<std::u16string> before = DimmFilesIn(folder);
  // Proves that the folder and the file pattern are the right ones. With a wrong folder both
  // listings would be empty and the comparison at the end would pass without testing anything.
  ASSERT_EQ(std::count(before.begin(), before.end(), kept.substr(kept.find_last_of(u'\\') + 1)), 1);
  // Nine rounds are more than the three sets left free. If a Cancel failed to release its set, the
  // free ones would run out after three rounds.
  for (int cycle = 0; cycle < 9; ++cycle) {
    SCOPED_TRACE(cycle);
    FileDialogs().QueuePick(kFolder, {u"garamond.pfm"});
    Dialogs().QueueById(kConfigure, [](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kAddButton));
      // The same suggested name in each round shows that set 7 was released and taken again.
      EXPECT_EQ(plat::ui::Items(dialog, kDimms), (std::vector<std::u16string>{u"DIMM Fonts 2", u"Kept"}));
      EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
    });
    Dialogs().QueueById(kAdd, [](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kBrowse));
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    Dialogs().QueueById(kErrors, [](HWND dialog) { EXPECT_TRUE(plat::ui::Click(dialog, IDOK)); });
    RunConfigureDialog();
    // Also shows that the dialog 7300 comes up after an import in which no file was bad, which is
    // why each import here needs a script for it.
    EXPECT_EQ(Dialogs().Pending(), 0u);
  }

  EXPECT_EQ(DimmFilesIn(folder), before);
  EXPECT_EQ(SetFile(6), kept);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 6), 1u);
  // The sets other than 6 must name no file at all, not merely a deleted one.
  for (int set = 7; set <= 9; ++set) EXPECT_EQ(SetFile(set), u"") << set;
}

// A set left marked for removal with its file, as a cancelled import used to leave it, is
// the one the next import takes: its old file goes, whether the import is kept or not.
TEST_F(FontDIMMDialogsTest, AReusedSetsOldFileGoesOnOKAndOnCancel) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  WriteFont(u"garamond.pfm", Pfm("Garamond"));
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) (void)AddDimm(name, {u"univers.pfm"});
  // OK has to come first: it leaves set 7 with a file, which the second pass marks for removal in
  // turn. After Cancel the set names no file, and the check that the old file exists would fail.
  for (const int close : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(close);
    (void)GFontSetFiles::SetFontSetState(*driver_, 7, 2);
    // Read anew in each pass. In the second pass the old file is the one the first pass imported.
    const std::u16string old = SetFile(7);
    ASSERT_TRUE(fontdimms::FontFileBytes::Exists(old));
    std::u16string added;
    FileDialogs().QueuePick(kFolder, {u"garamond.pfm"});
    Dialogs().QueueById(kConfigure, [close](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kAddButton));  // the set marked for removal is the only free one
      EXPECT_TRUE(plat::ui::Click(dialog, close));
    });
    Dialogs().QueueById(kAdd, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Click(dialog, kBrowse));
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
      added = SetFile(7);
    });
    Dialogs().QueueById(kErrors, [](HWND dialog) { EXPECT_TRUE(plat::ui::Click(dialog, IDOK)); });

    RunConfigureDialog();

    ASSERT_FALSE(added.empty());
    EXPECT_NE(added, old);
    EXPECT_FALSE(fontdimms::FontFileBytes::Exists(old));
    // The old file goes either way; the new one stays only with OK. After Cancel the set names
    // neither of them.
    EXPECT_EQ(fontdimms::FontFileBytes::Exists(added), close == IDOK);
    EXPECT_EQ(SetFile(7), close == IDOK ? added : std::u16string());
  }
}

// The Add script only clicks Browse and never OK. Picking a cartridge file must be enough to close
// the dialog, and the DIMM takes its name from the cartridge.
TEST_F(FontDIMMDialogsTest, ACartridgeChosenWithTheFirstFilterConfirmsTheAddDialogAtOnce) {
  WriteFont(u"office.pcm", test::BuildPcm("Office Cartridge", {Pfm("Courier")}));
  FileDialogs().QueuePick(kFolder, {u"office.pcm"});
  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Click(dialog, kAddButton));
    EXPECT_EQ(plat::ui::Items(dialog, kDimms), std::vector<std::u16string>{u"Office Cartridge"});
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  Dialogs().QueueById(kAdd, [](HWND dialog) { EXPECT_TRUE(plat::ui::Click(dialog, kBrowse)); });
  Dialogs().QueueById(kErrors, [](HWND dialog) { EXPECT_TRUE(plat::ui::Click(dialog, IDOK)); });

  RunConfigureDialog();

  // Runs are listed in the order in which they end, so the nested Add dialog is entry 0 although
  // the Configure dialog opened before it.
  const std::vector<plat::DialogScripts::Run>& runs = Dialogs().Runs();
  ASSERT_GE(runs.size(), 2u);
  EXPECT_FALSE(runs[0].forcedEnd);  // the Add dialog ended by the OK it posted
  EXPECT_EQ(runs[0].result, IDOK);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 6), 1u);
}

TEST_F(FontDIMMDialogsTest, WithAllFourSetsInUseNothingCanBeAdded) {
  WriteFont(u"univers.pfm", Pfm("Univers"));
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) (void)AddDimm(name, {u"univers.pfm"});
  Dialogs().QueueById(kConfigure, [](HWND dialog) {
    EXPECT_EQ(plat::ui::Items(dialog, kDimms).size(), 4u);
    EXPECT_FALSE(plat::ui::Enabled(dialog, kAddButton));
    EXPECT_TRUE(plat::ui::Select(dialog, kDimms, 3));
    EXPECT_TRUE(plat::ui::Click(dialog, kRemove));
    // Removing a DIMM frees its set for a new one at once, before OK is pressed.
    EXPECT_TRUE(plat::ui::Enabled(dialog, kAddButton));
    EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
  });
  RunConfigureDialog();
  // Cancel puts the removed DIMM back, so all four sets are in use again.
  for (int set = 6; set <= 9; ++set) EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, set), 1u) << set;
}

// The tick opens the Configure dialog from within the click, so the counter is already 1 when
// Check returns. Unticking and ticking again must not open it a second time.
TEST_F(FontDIMMDialogsTest, TheFirstTickOfFontDIMMsOpensTheDialogOnce) {
  Play(
      SheetDescriptor::kDeviceSheet,
      [](SheetDescriptor& sheet) {
        // The attributes go on the printer when the model has one under kPrinter, otherwise on the
        // model itself.
        auto* printer = dynamic_cast<GPeripheral*>(sheet.model->FindById(attr::kPrinter));
        MPersistentObject* device = (printer != nullptr ? printer : sheet.model)->GetAttributes();
        device->Add(new GValueAttribute(1, attr::kFontDIMMItem237));
        device->Add(new GValueAttribute(1, attr::kFontDIMMItem568));
      },
      [](OpenSheet& sheet) {
        HWND page = sheet.Show(0);
        GUIContext& context = sheet.Context();
        GModalDialog host(kMoreConfiguration, &context, 0, 618);
        // The wrapper is added before DoModal so that it takes part in the dialog from its start.
        host.AddWrapper(GFontDIMMWrapper::Make(context));
        int opened = 0;
        Dialogs().QueueById(kConfigure, [&opened](HWND dialog) {
          ++opened;
          EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
        });
        Dialogs().QueueById(kMoreConfiguration, [&opened](HWND dialog) {
          EXPECT_TRUE(plat::ui::Visible(dialog, GFontDIMMWrapper::kCheckBox));
          // The button follows the check box: disabled while it is clear, enabled while it is
          // ticked.
          EXPECT_FALSE(plat::ui::Enabled(dialog, GFontDIMMWrapper::kConfigureButton));
          EXPECT_TRUE(plat::ui::Check(dialog, GFontDIMMWrapper::kCheckBox, true));
          EXPECT_EQ(opened, 1);
          EXPECT_TRUE(plat::ui::Enabled(dialog, GFontDIMMWrapper::kConfigureButton));
          EXPECT_TRUE(plat::ui::Check(dialog, GFontDIMMWrapper::kCheckBox, false));
          EXPECT_FALSE(plat::ui::Enabled(dialog, GFontDIMMWrapper::kConfigureButton));
          EXPECT_TRUE(plat::ui::Check(dialog, GFontDIMMWrapper::kCheckBox, true));
          EXPECT_EQ(opened, 1);
          EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
        });
        EXPECT_EQ(host.DoModal(page, 0), IDOK);
        // The Configure dialog was cancelled, yet the tick itself is kept once the host dialog is
        // confirmed with OK.
        EXPECT_EQ(sheet.Value(attr::kFontDIMMInstalled), 1);
      });
  EXPECT_TRUE(GFontSetFiles::IsMassStorageFontsEnabled(*driver_));
}

// Without the attribute kFontDIMMItem237 the wrapper hides its three controls, and OK leaves the
// installed value at 0.
TEST_F(FontDIMMDialogsTest, APrinterWithoutFontDIMMsShowsNoFontsGroup) {
  Play(
      SheetDescriptor::kDeviceSheet,
      [](SheetDescriptor& sheet) {
        auto* printer = dynamic_cast<GPeripheral*>(sheet.model->FindById(attr::kPrinter));
        MPersistentObject* device = (printer != nullptr ? printer : sheet.model)->GetAttributes();
        // RemoveById hands the detached attribute back to the caller, so it is deleted here.
        delete device->RemoveById(attr::kFontDIMMItem237);  // the models' printers take DIMMs
      },
      [](OpenSheet& sheet) {
        HWND page = sheet.Show(0);
        GUIContext& context = sheet.Context();
        GModalDialog host(kMoreConfiguration, &context, 0, 618);
        host.AddWrapper(GFontDIMMWrapper::Make(context));
        Dialogs().QueueById(kMoreConfiguration, [](HWND dialog) {
          for (int id : {GFontDIMMWrapper::kGroup, GFontDIMMWrapper::kCheckBox, GFontDIMMWrapper::kConfigureButton}) {
            EXPECT_FALSE(plat::ui::Visible(dialog, id)) << id;
          }
          EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
        });
        (void)host.DoModal(page, 0);
        EXPECT_EQ(sheet.Value(attr::kFontDIMMInstalled), 0);
      });
}

}  // namespace
}  // namespace fontdimmdialogstest
}  // namespace winnt40test
