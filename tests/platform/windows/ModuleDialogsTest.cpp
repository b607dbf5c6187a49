// Dialogs whose templates come from a module's compiled resource script: created by
// name, driven as a person would, dumped, and refused when the resource is missing or
// damaged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/TestResourceIds.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/Gdi32.h"
#include "platform/modules/Modules.h"
#include "platform/resources/Resources.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/TestDialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"

namespace {

using namespace plat::test;
namespace ui = plat::ui;
using Lines = std::vector<std::string>;

// Gives each test the resource module loaded, with an empty record of the messages that
// RecordingProc writes down. Tests create their dialogs from module_ and read the record through
// TakeSeen, which also empties it, so a test sees only what came after its last call.
class ModuleDialogsTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    // The mount has to come before LoadLibraryW, which looks for the DLL in the module directory.
    // ASSERT stops the setup here, so no test body runs without the module.
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()));
    module_ = LoadLibraryW(u"KZTSTRES.DLL");
    ASSERT_NE(module_, nullptr);
    TakeSeen();
  }
  void TearDown() override {
    // Empties the record before the module goes, so that lines a test left unread do not turn up
    // in the next one.
    TakeSeen();
    FreeLibrary(module_);
    WorldTest::TearDown();
  }
  // Makes a modeless, ownerless dialog and returns null on failure. The name may be text or a
  // MAKEINTRESOURCEW number, and the caller destroys the window.
  HWND Create(LPCWSTR name) { return CreateDialogParamW(module_, name, nullptr, &RecordingProc, 0); }

  // Null until SetUp has loaded the module; TearDown gives the reference back.
  HMODULE module_ = nullptr;
};

TEST_F(ModuleDialogsTest, DialogFromTheModuleIsDrivenAndDumped) {
  HWND dialog = Create(MAKEINTRESOURCEW(IDD_TEST_ALL_CONTROLS));
  ASSERT_NE(dialog, nullptr) << GetLastError();
  ShowWindow(dialog, SW_SHOW);
  // This combo box does not sort (style 0x50010003 in the dump), so the strings keep this order
  // and A4 ends up at index 1.
  for (const char16_t* paper : {u"Letter", u"A4", u"Legal"}) {
    SendDlgItemMessageW(dialog, IDC_TEST_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
  }
  // Added out of alphabetical order on purpose: the list has the sorting style, so the dump must
  // show Lower, Manual, Upper.
  for (const char16_t* tray : {u"Upper", u"Manual", u"Lower"}) {
    SendDlgItemMessageW(dialog, IDC_TEST_SORTED_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tray));
  }
  // The low end goes in wParam and the high end in lParam, giving 1..99. Starting at 1 lets two
  // upward steps end at 3, the number the dump shows in both the spin control and its edit.
  SendDlgItemMessageW(dialog, IDC_TEST_COPIES_SPIN, UDM_SETRANGE32, 1, 99);
  SendDlgItemMessageW(dialog, IDC_TEST_COPIES_SPIN, UDM_SETPOS32, 0, 1);
  ui::Pump();  // the owner-drawn controls paint when shown
  // Drops what creation, filling and the first paint recorded, so the expected list starts with
  // the first user action.
  TakeSeen();

  EXPECT_TRUE(ui::Type(dialog, IDC_TEST_NAME, u"Q"));
  // The check box and the radio button below have automatic styles (0x3 and 0x9 at the end of
  // their dumped styles), so the click itself changes their state. Moving to this control also
  // takes the focus from the name edit, hence the EN_KILLFOCUS line before the click.
  EXPECT_TRUE(ui::Click(dialog, IDC_TEST_DUPLEX));
  EXPECT_TRUE(ui::Click(dialog, IDC_TEST_LANDSCAPE));
  // The text is matched without regard to case: "a4" picks "A4". The choice is played as a full
  // drop-down, so opening, accepting, closing and the change are each reported.
  EXPECT_TRUE(ui::Select(dialog, IDC_TEST_PAPER, u"a4"));
  EXPECT_TRUE(ui::Select(dialog, IDC_TEST_SORTED_LIST, u"Manual"));
  // Each step first announces the current position and the change, then updates the edit, then
  // scrolls to the new position: 1 plus 1 gives 2, then 2 plus 1 gives 3. A single SB_ENDSCROLL
  // closes both steps.
  EXPECT_TRUE(ui::Spin(dialog, IDC_TEST_COPIES_SPIN, 2));
  // No control has this number, so the click reports failure and must add no line to the record.
  EXPECT_FALSE(ui::Click(dialog, 4242));
  EXPECT_EQ(TakeSeen(),
            (Lines{Line("COMMAND", IDC_TEST_NAME, EN_UPDATE), Line("COMMAND", IDC_TEST_NAME, EN_CHANGE),
                   Line("COMMAND", IDC_TEST_NAME, EN_KILLFOCUS),
                   Line("COMMAND", IDC_TEST_DUPLEX, BN_CLICKED), Line("COMMAND", IDC_TEST_LANDSCAPE, BN_CLICKED),
                   Line("COMMAND", IDC_TEST_PAPER, CBN_SETFOCUS), Line("COMMAND", IDC_TEST_PAPER, CBN_DROPDOWN),
                   Line("COMMAND", IDC_TEST_PAPER, CBN_SELENDOK), Line("COMMAND", IDC_TEST_PAPER, CBN_CLOSEUP),
                   Line("COMMAND", IDC_TEST_PAPER, CBN_SELCHANGE), Line("COMMAND", IDC_TEST_PAPER, CBN_KILLFOCUS),
                   Line("COMMAND", IDC_TEST_SORTED_LIST, LBN_SETFOCUS),
                   Line("COMMAND", IDC_TEST_SORTED_LIST, LBN_SELCHANGE),
                   Line("DELTAPOS", 1, 1), Line("COMMAND", IDC_TEST_COPIES, EN_UPDATE),
                   Line("COMMAND", IDC_TEST_COPIES, EN_CHANGE), Line("VSCROLL", SB_THUMBPOSITION, 2),
                   Line("DELTAPOS", 2, 1), Line("COMMAND", IDC_TEST_COPIES, EN_UPDATE),
                   Line("COMMAND", IDC_TEST_COPIES, EN_CHANGE), Line("VSCROLL", SB_THUMBPOSITION, 3),
                   Line("VSCROLL", SB_ENDSCROLL, 3)}));

  // The script's statements give each control its class and default styles.
  EXPECT_EQ(ui::Dump(dialog),
            "#32770 \"All controls\" @0,0 360x260 style=0x90C000C0 template=#201 font=\"MS Shell Dlg\" 8\n"
            "  Static 100 \"&Name:\" @6,7 60x13 style=0x50020000\n"
            "  Edit 102 \"Q\" @72,7 90x19 style=0x50810000 modified\n"
            "  Button 103 \"Duplex\" @6,33 90x16 style=0x50010003 checked\n"
            "  Button 101 \"Orientation\" @6,65 120x65 style=0x50000007\n"
            "  Button 104 \"Portrait\" @12,81 90x17 style=0x50030009 unchecked\n"
            "  Button 105 \"Landscape\" @12,101 90x16 style=0x50010009 checked\n"
            "  Button 106 \"Collate\" @6,153 90x16 style=0x50030002 unchecked\n"
            "  Button 107 \"\" @135,65 60x65 style=0x5000000B\n"
            "  ListBox 108 \"\" @210,7 60x65 style=0x50810003 focus\n"
            "    - \"Lower\"\n"
            "    - \"Manual\" [selected]\n"
            "    - \"Upper\"\n"
            "  ListBox 109 \"\" @276,7 60x65 style=0x50810801\n"
            "  ComboBox 110 \"A4\" @210,81 90x98 style=0x50010003 selection=1\n"
            "    - \"Letter\"\n"
            "    - \"A4\" [selected]\n"
            "    - \"Legal\"\n"
            "  ComboBox 111 \"\" @210,107 90x98 style=0x50010102 no selection\n"
            "  ComboBox 112 \"\" @210,133 90x98 style=0x50010013 no selection\n"
            "  ScrollBar 113 \"\" @6,179 150x16 style=0x50000000 pos=0 range=0..100\n"
            "  Edit 114 \"3\" @6,202 45x19 style=0x50812000\n"
            "  msctls_updown32 115 \"\" @51,202 15x19 style=0x50000016 pos=3 range=1..99\n"
            "  Button 116 \"More...\" @6,228 75x22 style=0x50010000\n"
            "  Button 1 \"OK\" @195,228 75x22 style=0x50010001 default\n"
            "  Button 2 \"Cancel\" @276,228 75x22 style=0x50010000\n");
  DestroyWindow(dialog);
}

TEST_F(ModuleDialogsTest, TheTemplatesFontIsTheDialogsAndEveryControls) {
  HWND dialog = Create(MAKEINTRESOURCEW(IDD_TEST_ALL_CONTROLS));
  ASSERT_NE(dialog, nullptr) << GetLastError();
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW description{};
  // For a font, GetObjectW returns the number of bytes it wrote, so the full size shows that the
  // whole description was filled in.
  ASSERT_EQ(GetObjectW(font, sizeof description, &description), static_cast<int>(sizeof description));
  // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for character height, not cell
  // height.
  EXPECT_EQ(description.lfHeight, -11);  // 8 points at 96 pixels per inch
  EXPECT_EQ(std::u16string(description.lfFaceName), u"MS Shell Dlg");
  for (int id : {IDC_TEST_NAME, IDC_TEST_DUPLEX, IDC_TEST_PAPER}) {
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0)), font) << id;
  }
  // Another dialog of the same template shares the font.
  HWND second = Create(MAKEINTRESOURCEW(IDD_TEST_ALL_CONTROLS));
  // Compares the handles themselves, so an equal but separately created font would not pass.
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(second, WM_GETFONT, 0, 0)), font);
  DestroyWindow(second);
  DestroyWindow(dialog);
}

TEST_F(ModuleDialogsTest, ModalDialogByNameRunsItsScriptAndEndsWithTheButton) {
  // The script must be queued first, because DialogBoxParamW does not return until the dialog has
  // ended. It is queued under the number 201 and still has to be found when the caller writes the
  // name as "#201".
  plat::Current<plat::DialogScripts>().QueueById(IDD_TEST_ALL_CONTROLS, [](HWND dialog) {
    // Still empty because nobody has set the spin position here, unlike in the test that fills the
    // controls.
    EXPECT_EQ(ui::Text(dialog, IDC_TEST_COPIES), u"");
    EXPECT_TRUE(ui::Check(dialog, IDC_TEST_COLLATE, true));
    EXPECT_TRUE(ui::Click(dialog, IDOK));
  });
  // The same template named by its number as text.
  EXPECT_EQ(DialogBoxParamW(module_, u"#201", nullptr, &RecordingProc, 0), IDOK);
  const Lines seen = TakeSeen();
  // Searches for the one line of interest instead of comparing the whole record, which also holds
  // the other messages of the dialog's run.
  EXPECT_NE(std::find(seen.begin(), seen.end(), Line("COMMAND", IDC_TEST_COLLATE, BN_CLICKED)), seen.end());
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 0u);
}

TEST_F(ModuleDialogsTest, MissingOrDamagedResourcesFailWithoutADialog) {
  // One failing request: where to look, what to ask for, and the error code expected afterwards.
  struct Case {
    HMODULE module;
    LPCWSTR name;
    DWORD error;
  };
  HMODULE plain = LoadLibraryW(u"KZFAKE.DLL");  // loaded, but with no resources at all
  ASSERT_NE(plain, nullptr);
  // A number that is absent, a number used by another resource type and a module without resources
  // all count as "name not found". Only a dialog resource that exists but cannot be read as a
  // template gives ERROR_INVALID_PARAMETER.
  const Case cases[] = {
      {module_, MAKEINTRESOURCEW(999), ERROR_RESOURCE_NAME_NOT_FOUND},
      {module_, MAKEINTRESOURCEW(IDR_TEST_DATA), ERROR_RESOURCE_NAME_NOT_FOUND},  // not a dialog
      {plain, MAKEINTRESOURCEW(IDD_TEST_ALL_CONTROLS), ERROR_RESOURCE_NAME_NOT_FOUND},
      {module_, MAKEINTRESOURCEW(IDD_TEST_DAMAGED), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Reset on each pass because the first three cases expect the same code; a value left by the
    // previous case would otherwise satisfy the check.
    SetLastError(0);
    // The modal call reports failure as -1, since 0 is also a value a dialog could end with; the
    // modeless call below returns null.
    EXPECT_EQ(DialogBoxParamW(c.module, c.name, nullptr, &RecordingProc, 0), -1);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(CreateDialogParamW(c.module, c.name, nullptr, &RecordingProc, 0), nullptr);
  }
  // An empty record shows that the dialog procedure was not called in any case, not even for the
  // damaged template.
  EXPECT_TRUE(TakeSeen().empty());
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 0u);
  // Freed only after the loop, since one of the cases uses this handle.
  FreeLibrary(plain);

  // The module's undamaged dialogs are still there.
  HWND dialog = Create(MAKEINTRESOURCEW(IDD_TEST_DIALOG));
  EXPECT_NE(dialog, nullptr);
  DestroyWindow(dialog);
}

}  // namespace
