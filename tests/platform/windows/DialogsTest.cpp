// Dialogs from templates: creation order, the default dialog procedure, named
// templates through the template source, scripted modal runs, and the dump.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/LastError.h"
#include "platform/modules/ResourceStrings.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/DialogTemplateSource.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/TestDialogs.h"
#include "support/WorldTest.h"

namespace {

using namespace plat::test;
namespace ui = plat::ui;
using B = DialogTemplateBuilder;
using Lines = std::vector<std::string>;

// An invented handle: no module is loaded. It serves as half of the key under which templates are
// stored, the other half being the resource name or number.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x5000);
constexpr WORD kPromptId = 11511;
constexpr WORD kDetailsId = 300;

// The dialog itself lacks WS_VISIBLE, so a modeless one stays hidden until ShowWindow. Buttons 1
// and 2 carry the values of IDOK and IDCANCEL, which is what lets Return and Escape reach them.
std::vector<uint8_t> PromptTemplate() {
  B builder;
  builder.Style(WS_POPUP | WS_CAPTION | DS_MODALFRAME).Rect(0, 0, 160, 60).Caption(u"Name").Font(8, u"MS Shell Dlg");
  builder.Add(B::Item(B::Name::Ordinal(B::kStatic), 11513, u"Prompt", WS_VISIBLE, 4, 4, 100, 8));
  builder.Add(B::Item(B::Name::Ordinal(B::kEdit), 11514, {}, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 4, 14, 150, 12));
  builder.Add(B::Item(B::Name::Ordinal(B::kButton), 1, u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 40, 50, 14));
  builder.Add(B::Item(B::Name::Ordinal(B::kButton), 2, u"Cancel", WS_VISIBLE | WS_TABSTOP, 104, 40, 50, 14));
  builder.Add(B::Item(B::Name::Ordinal(B::kButton), 50, u"More...", WS_VISIBLE | WS_TABSTOP, 4, 40, 40, 14));
  return builder.Bytes();
}

class DialogsTest : public plat::test::WorldTest {
 protected:
  // The templates are added after the base set-up and anew for each test, since the source is
  // looked up in the current world. TakeSeen() drops records left over from earlier.
  void SetUp() override {
    WorldTest::SetUp();
    TakeSeen();
    auto& source = plat::Current<plat::DialogTemplateSource>();
    source.Add(kModule, MAKEINTRESOURCEW(kPromptId), PromptTemplate());
    source.Add(kModule, MAKEINTRESOURCEW(kDetailsId), AllControlsTemplate(true));
    source.Add(kModule, u"NamedPrompt", PromptTemplate());
  }
  plat::DialogScripts& Scripts() { return plat::Current<plat::DialogScripts>(); }
};

// Opens the details dialog from the "More..." button, so scripts can nest.
INT_PTR PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The nested DialogBoxParamW returns only when the inner dialog has ended, so "INNER" is
  // recorded after everything the inner dialog did. Other messages go on to the recording
  // procedure.
  if (message == WM_COMMAND && LOWORD(wParam) == 50) {
    const INT_PTR inner = DialogBoxParamW(kModule, MAKEINTRESOURCEW(kDetailsId), dialog, &RecordingProc, 0);
    Seen().push_back(Line("INNER", inner));
    return TRUE;
  }
  return RecordingProc(dialog, message, wParam, lParam);
}

TEST_F(DialogsTest, ModalScriptDrivesTheDialogAndItsResultComesBack) {
  HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  bool ownerDisabled = false;
  // The script runs inside DialogBoxParamW, while the local variables it captures by reference are
  // still alive. That is also the one moment when the owner can be seen disabled.
  Scripts().QueueById(kPromptId, [&](HWND dialog) {
    ownerDisabled = !IsWindowEnabled(owner);
    EXPECT_TRUE(ui::Type(dialog, 11514, u"Draft"));
    EXPECT_TRUE(ui::Click(dialog, IDOK));
  });
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(kPromptId), owner, &RecordingProc, 0), IDOK);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // "Draft" has five letters and so gives five pairs of EN_UPDATE and EN_CHANGE. They lie between
  // the edit gaining the focus at the start and losing it to the OK button.
  EXPECT_EQ(TakeSeen(), (Lines{"INITDIALOG", Line("COMMAND", 11514, EN_SETFOCUS), Line("COMMAND", 11514, EN_UPDATE),
                               Line("COMMAND", 11514, EN_CHANGE), Line("COMMAND", 11514, EN_UPDATE),
                               Line("COMMAND", 11514, EN_CHANGE), Line("COMMAND", 11514, EN_UPDATE),
                               Line("COMMAND", 11514, EN_CHANGE), Line("COMMAND", 11514, EN_UPDATE),
                               Line("COMMAND", 11514, EN_CHANGE), Line("COMMAND", 11514, EN_UPDATE),
                               Line("COMMAND", 11514, EN_CHANGE), Line("COMMAND", 11514, EN_KILLFOCUS),
                               Line("COMMAND", 1, BN_CLICKED)}));
  ASSERT_EQ(Scripts().Runs().size(), 1u);
  // A template known by number appears in the log as '#' and the number in decimal.
  EXPECT_EQ(Scripts().Runs()[0].key, u"#11511");
  EXPECT_TRUE(Scripts().Runs()[0].scripted);
  EXPECT_FALSE(Scripts().Runs()[0].forcedEnd);
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 1u);  // only the owner is left
}

TEST_F(DialogsTest, UnscriptedDialogIsCancelledAndNestedScriptsRunInTurn) {
  // The template was added as "NamedPrompt", so finding it here shows that names ignore case. With
  // no script queued the dialog is cancelled through its Cancel button, and its procedure sees an
  // ordinary command.
  EXPECT_EQ(DialogBoxParamW(kModule, u"namedprompt", nullptr, &RecordingProc, 0), IDCANCEL);
  const Lines cancelled = TakeSeen();
  EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), Line("COMMAND", IDCANCEL, BN_CLICKED)), cancelled.end());

  Scripts().QueueByName(u"NAMEDPROMPT", [](HWND dialog) {
    // This click opens the inner dialog and returns only after the second script has finished it;
    // the OK click then ends the outer one.
    EXPECT_TRUE(ui::Click(dialog, 50));
    EXPECT_TRUE(ui::Click(dialog, IDOK));
  });
  Scripts().QueueById(kDetailsId, [](HWND dialog) {
    EXPECT_TRUE(ui::Check(dialog, kDuplex, true));
    // Return presses the default button of the inner dialog, whose IDOK comes back as the "INNER"
    // record.
    EXPECT_TRUE(ui::PressKey(dialog, VK_RETURN));
  });
  EXPECT_EQ(DialogBoxParamW(kModule, u"NamedPrompt", nullptr, &PromptProc, 0), IDOK);
  const Lines seen = TakeSeen();
  EXPECT_NE(std::find(seen.begin(), seen.end(), Line("COMMAND", kDuplex, BN_CLICKED)), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), Line("INNER", IDOK)), seen.end());
  EXPECT_EQ(Scripts().Pending(), 0u);
  // Three runs: the cancelled one, the inner and the outer. A run is logged when it ends, which
  // puts the inner one at index 1.
  ASSERT_EQ(Scripts().Runs().size(), 3u);
  EXPECT_EQ(Scripts().Runs()[1].key, u"#300");  // the inner dialog ends first
}

// Accepts the initialisation and ignores the rest, so the Cancel command never leads to EndDialog.
INT_PTR IgnoringProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(DialogsTest, DialogThatNeverEndsItselfIsClosedWithCancel) {
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(kPromptId), nullptr, &IgnoringProc, 0), IDCANCEL);
  ASSERT_EQ(Scripts().Runs().size(), 1u);
  // The flag separates a dialog closed from outside from one that chose IDCANCEL itself, as both
  // return the same value.
  EXPECT_TRUE(Scripts().Runs()[0].forcedEnd);
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 0u);
}

// Ends the dialog before DialogBoxParamW would show it. The call still returns the value given to
// EndDialog.
INT_PTR EndsAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(dialog, IDOK);
  return message == WM_INITDIALOG;
}

TEST_F(DialogsTest, DialogEndedDuringInitIsNeverShownAndLeavesItsScript) {
  // The script is there to fail the test if it runs. It has to stay queued, which the pending
  // count of 1 confirms.
  Scripts().QueueById(kPromptId, [](HWND) { ADD_FAILURE() << "script of a dialog that ended at once"; });
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(kPromptId), nullptr, &EndsAtOnceProc, 0), IDOK);
  EXPECT_EQ(Scripts().Pending(), 1u);
}

TEST_F(DialogsTest, MissingOrDamagedTemplatesFailWithoutADialog) {
  // Clears the error first, so that the value read below can only come from the failed call.
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(999), nullptr, &RecordingProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // The number exists, but under kModule; with another module handle it must not be found.
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kPromptId), nullptr, &RecordingProc, 0), nullptr);

  std::vector<uint8_t> cut = PromptTemplate();
  // Cutting three bytes leaves a template that is found but cannot be parsed, which gives a
  // different error from a missing one.
  cut.resize(cut.size() - 3);
  plat::Current<plat::DialogTemplateSource>().Add(kModule, MAKEINTRESOURCEW(7), cut);
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(7), nullptr, &RecordingProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  B unknownClass;
  // This template parses, but its control cannot be created. The whole dialog then fails, and the
  // window count of 0 below shows that the half-built dialog is destroyed.
  unknownClass.Add(B::Item(u"NoSuchClass", 5, u"", WS_VISIBLE));
  plat::Current<plat::DialogTemplateSource>().Add(kModule, MAKEINTRESOURCEW(8), unknownClass.Bytes());
  EXPECT_EQ(DialogBoxParamW(kModule, MAKEINTRESOURCEW(8), nullptr, &RecordingProc, 0), -1);
  EXPECT_TRUE(TakeSeen().empty());
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 0u);
}

// The list is static and outlives a test, so a test that uses it clears it before creating its
// dialog.
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

// Covers the two ways a dialog procedure answers. For WM_NOTIFY the result is stored in
// DWL_MSGRESULT and counts only if the procedure returns nonzero, here when wParam is 1. For
// WM_VKEYTOITEM the return value is itself the answer.
INT_PTR ResultProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SETFONT: Order().push_back("setfont"); return FALSE;
    case WM_INITDIALOG: Order().push_back("init"); return FALSE;  // keeps the focus where it is
    case WM_NOTIFY: SetWindowLongPtrW(dialog, DWL_MSGRESULT, 5); return wParam == 1;
    case WM_VKEYTOITEM: return -2;
    case WM_COMMAND: Order().push_back("command " + std::to_string(LOWORD(wParam))); return TRUE;
    default: return FALSE;
  }
}

TEST_F(DialogsTest, DefaultProcedureAnswersMessageResultsAndMovesTheDefaultButton) {
  Order().clear();
  HWND dialog = CreateDialogParamW(kModule, MAKEINTRESOURCEW(kPromptId), nullptr, &ResultProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The font must arrive before WM_INITDIALOG, so that initialisation code already measures with
  // the right one.
  EXPECT_EQ(Order(), (std::vector<std::string>{"setfont", "init"}));
  EXPECT_EQ(GetFocus(), nullptr);

  NMHDR header{dialog, 0, 0};
  EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), 5);
  // The procedure stores 5 again but returns FALSE, so the stored value must be ignored and the
  // default answer 0 given.
  EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 0);
  EXPECT_EQ(SendMessageW(dialog, WM_VKEYTOITEM, 0, 0), -2);

  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // Moving the default changes the style of two buttons: the old one becomes an ordinary push
  // button and the new one takes the default style.
  SendMessageW(dialog, DM_SETDEFID, 50, 0);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, 1), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, 50), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  Order().clear();
  ASSERT_TRUE(ui::PressKey(dialog, VK_RETURN));
  ASSERT_TRUE(ui::PressKey(dialog, VK_ESCAPE));
  // Return follows the moved default, 50, while Escape still sends IDCANCEL, 2.
  EXPECT_EQ(Order(), (std::vector<std::string>{"command 50", "command 2"}));
  DestroyWindow(dialog);
}

// A dialog whose template makes Close (not OK) its default button keeps one default
// button when its procedure moves the default to another: Return presses that one.
TEST_F(DialogsTest, TheTemplatesDefaultButtonIsTheOneTheDefaultMovesFrom) {
  B builder;
  builder.Style(WS_POPUP | WS_CAPTION | DS_MODALFRAME).Rect(0, 0, 160, 60).Caption(u"Size").Font(8, u"MS Shell Dlg");
  builder.Add(B::Item(B::Name::Ordinal(B::kButton), 40, u"Save", WS_VISIBLE | WS_TABSTOP, 4, 40, 40, 14));
  builder.Add(B::Item(B::Name::Ordinal(B::kButton), IDCLOSE, u"Close", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 40, 50, 14));
  plat::Current<plat::DialogTemplateSource>().Add(kModule, MAKEINTRESOURCEW(301), builder.Bytes());
  Order().clear();
  HWND dialog = CreateDialogParamW(kModule, MAKEINTRESOURCEW(301), nullptr, &ResultProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The default comes from the button's style in the template. Assuming IDOK, which this dialog
  // does not have, would leave Close marked as a second default button after the move.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCLOSE, DC_HASDEFID));
  SendMessageW(dialog, DM_SETDEFID, 40, 0);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDCLOSE), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, 40), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  Order().clear();
  ASSERT_TRUE(ui::PressKey(dialog, VK_RETURN));
  EXPECT_EQ(Order(), (std::vector<std::string>{"command 40"}));
  DestroyWindow(dialog);
}

INT_PTR PointerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The dialog is a window without a control id of its own, so it is reported as 0.
  const auto id = [dialog](HWND control) { return control == dialog ? 0 : GetDlgCtrlID(control); };
  switch (message) {
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      Order().push_back("help " + std::to_string(id(static_cast<HWND>(info->hItemHandle))));
      return TRUE;
    }
    case WM_CONTEXTMENU: Order().push_back("context " + std::to_string(id(reinterpret_cast<HWND>(wParam)))); return TRUE;
    case WM_SETCURSOR: Order().push_back("cursor " + std::to_string(id(reinterpret_cast<HWND>(wParam)))); return TRUE;
    case WM_MOUSEMOVE: {
      // The message gives a point in the dialog's client area, not a control. Looking up the child
      // at that point shows that the hover really landed on the control meant.
      const POINT at{LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))};
      Order().push_back("move over " + std::to_string(id(ChildWindowFromPoint(dialog, at))));
      return TRUE;
    }
    default: return message == WM_INITDIALOG;
  }
}

TEST_F(DialogsTest, HelpContextMenuAndHoverReachTheDialogAboutTheControl) {
  Order().clear();
  HWND dialog = CreateDialogParamW(kModule, MAKEINTRESOURCEW(kPromptId), nullptr, &PointerProc, 0);
  // User actions are refused on hidden windows, and the template does not make the dialog visible.
  ShowWindow(dialog, SW_SHOW);
  ASSERT_TRUE(ui::Help(dialog, 11514));
  ASSERT_TRUE(ui::Help(dialog, 0));
  ASSERT_TRUE(ui::RightClick(dialog, 11513));
  ASSERT_TRUE(ui::Hover(dialog, 50));
  EXPECT_FALSE(ui::Help(dialog, 4242));
  // Id 0 stands for the dialog itself. One hover gives two records, the cursor question and then
  // the move, and the refused help for 4242 gives none.
  EXPECT_EQ(Order(), (std::vector<std::string>{"help 11514", "help 0", "context 11513", "cursor 50", "move over 50"}));
  DestroyWindow(dialog);
}

TEST_F(DialogsTest, DialogSlotsKeepWholePointers) {
  HWND dialog = CreateDialogParamW(kModule, MAKEINTRESOURCEW(kPromptId), nullptr, &RecordingProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The address of a static gives a real pointer at full width, so a slot that kept only 32 bits
  // would lose part of it on a 64-bit build.
  static int record = 0;
  const auto pointer = reinterpret_cast<LONG_PTR>(&record);
  SetWindowLongPtrW(dialog, DWL_USER, pointer);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_USER), pointer);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_DLGPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
  // Writing -1 sets every bit of the slot, so any overlap with the pointer would change it.
  SetWindowLongPtrW(dialog, DWL_MSGRESULT, -1);  // the slots do not overlap
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_USER), pointer);
  DestroyWindow(dialog);
}

TEST_F(DialogsTest, DumpShowsTheDialogAsAStableTree) {
  HWND dialog = CreateDialogParamW(kModule, MAKEINTRESOURCEW(kPromptId), nullptr, &RecordingProc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(ui::Type(dialog, 11514, u"hidden"));  // the template has no WS_VISIBLE
  ShowWindow(dialog, SW_SHOW);
  EXPECT_TRUE(ui::Type(dialog, 11514, u"Q\"3"));
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  // Dialog units of this font scale by 6/4 across and 13/8 down, so 160 by 60 becomes 240 by 97.5,
  // shown as 98. Edges are rounded, not sizes: the edit runs from 14 to 26 units, 22.75 to 42.25,
  // which gives 23 to 42 and a height of 19. The styles include what creation adds, such as
  // WS_CHILD on the controls.
  EXPECT_EQ(ui::Dump(dialog),
            "#32770 \"Name\" @0,0 240x98 style=0x90C000C0 template=#11511 font=\"MS Shell Dlg\" 8\n"
            "  Static 11513 \"Prompt\" @6,7 150x13 style=0x50000000\n"
            "  Edit 11514 \"Q\\\"3\" @6,23 225x19 style=0x50810000 focus modified\n"
            "  Button 1 \"OK\" @75,65 75x23 style=0x58010001 disabled default\n"
            "  Button 2 \"Cancel\" @156,65 75x23 style=0x50010000\n"
            "  Button 50 \"More...\" @6,65 60x23 style=0x50010000\n");
  DestroyWindow(dialog);

  HWND details = CreateDialogParamW(kModule, MAKEINTRESOURCEW(kDetailsId), nullptr, &RecordingProc, 0);
  SendDlgItemMessageW(details, kPaperList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
  SendDlgItemMessageW(details, kPaperList, CB_SETCURSEL, 0, 0);
  // Only fragments are compared here, which keeps the test independent of the other controls'
  // layout. The up-down control was given no range and shows its initial one, from 100 down to 0.
  const std::string dump = ui::Dump(details);
  EXPECT_NE(dump.find("  ComboBox 111 \"A4\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("selection=0\n    - \"A4\" [selected]\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("msctls_updown32 116 \"\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("pos=0 range=100..0"), std::string::npos) << dump;
  DestroyWindow(details);
}

}  // namespace
