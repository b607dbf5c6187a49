// The sample page on a property sheet of the headless window manager, driven as a person
// uses it: each kind of control group end to end, the conflict box, a sub-dialog with
// undo, access without permission, context help, and a timed notice.

#include <gtest/gtest.h>

#include <memory>

#include "SamplePage.h"
#include "UITestIds.h"
#include "UITestSheet.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "support/WorldTest.h"
#include "ui/context/GUIContext.h"
#include "ui/dialogs/GTimedModalDialog.h"

namespace ui::test {
namespace {

namespace verbs = plat::ui;

// Runs each test on its own settings sheet, context, rule and page. Open is left to the tests, so
// that they can change settings or permissions before anything is shown.
class SamplePageTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    context_ = std::make_unique<GUIContext>(sheet_);
    auto rule = std::make_unique<DuplexLabelsRule>(context_.get());
    // The context takes over the rule, so this pointer is valid until context_ is reset.
    rule_ = rule.get();
    context_->AddRule(std::move(rule));
    page_ = std::make_unique<SamplePage>(context_.get());
  }
  // Goes from user to used: the open sheet still calls into the page, the page's wrappers use the
  // context, and the windows live in the world. A test that never opened the sheet has nothing to
  // close.
  void TearDown() override {
    if (propertySheet_ != nullptr) propertySheet_->Close(false);
    propertySheet_.reset();
    page_.reset();
    context_.reset();
    WorldTest::TearDown();
  }
  HWND Open() {
    propertySheet_ = std::make_unique<plat::PropertySheet>(nullptr, u"Sample");
    EXPECT_TRUE(propertySheet_->Add(CreatePropertySheetPageW(&page_->Record())));
    EXPECT_TRUE(propertySheet_->Open());
    return propertySheet_->Page(0);
  }
  // Returns the live log, which grows with further help calls, so a test copies the entry or the
  // size it wants to compare later.
  const std::vector<plat::WindowManager::HelpCall>& HelpCalls() {
    return plat::Current<plat::WindowManager>().HelpCalls();
  }
  plat::MessageBoxLog& Boxes() { return plat::Current<plat::MessageBoxLog>(); }

  TestSheet sheet_;
  std::unique_ptr<GUIContext> context_;
  DuplexLabelsRule* rule_ = nullptr;
  std::unique_ptr<SamplePage> page_;
  std::unique_ptr<plat::PropertySheet> propertySheet_;
};

TEST_F(SamplePageTest, EveryKindOfGroupWorksEndToEnd) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  // Shown: the settings in every control; the rules ran forced before any was shown.
  EXPECT_EQ(verbs::Checked(page, IDC_UITEST_DUPLEX), BST_UNCHECKED);
  EXPECT_EQ(verbs::Text(page, IDC_UITEST_PAPER), u"Plain");
  EXPECT_EQ(verbs::Items(page, IDC_UITEST_PAPER), (std::vector<std::u16string>{u"Plain", u"Labels", u"Transparency"}));
  EXPECT_EQ(verbs::Text(page, IDC_UITEST_COPIES), u"1");
  EXPECT_GE(rule_->resets, 2);
  EXPECT_FALSE(sheet_.hookMessages.empty());

  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DUPLEX));
  EXPECT_EQ(sheet_.Value(kDuplexId), 1);
  // Transparency avoids the conflict box, which labels would raise now that duplex is on.
  ASSERT_TRUE(verbs::Select(page, IDC_UITEST_PAPER, u"Transparency"));
  EXPECT_EQ(sheet_.Value(kPaperId), kTransparency);
  ASSERT_TRUE(verbs::Type(page, IDC_UITEST_COPIES, u"250"));
  EXPECT_EQ(sheet_.Value(kCopiesId), 1);  // read only when the edit is left
  ASSERT_TRUE(verbs::Leave(page, IDC_UITEST_COPIES));
  EXPECT_EQ(sheet_.Value(kCopiesId), 99);  // clamped to the device's range
  EXPECT_EQ(verbs::Text(page, IDC_UITEST_COPIES), u"99");
  ASSERT_TRUE(verbs::Spin(page, IDC_UITEST_COPIES_SPIN, -2));
  EXPECT_EQ(sheet_.Value(kCopiesId), 97);
  EXPECT_EQ(context_->ChangeDepth(), 0);
  EXPECT_EQ(context_->IsDirty(), 0);
}

TEST_F(SamplePageTest, ConflictBoxOkResolvesAndCancelUndoesTheWholeChange) {
  HWND page = Open();
  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DUPLEX));
  ASSERT_TRUE(verbs::Select(page, IDC_UITEST_PAPER, u"Transparency"));

  // The answer is queued first because the box opens and closes inside the Select call.
  Boxes().Expect(IDCANCEL);
  ASSERT_TRUE(verbs::Select(page, IDC_UITEST_PAPER, u"Labels"));
  // Cancel takes back the whole change, so the paper returns to its previous value, not to plain,
  // and the list shows it again.
  EXPECT_EQ(sheet_.Value(kPaperId), kTransparency);
  EXPECT_EQ(verbs::Text(page, IDC_UITEST_PAPER), u"Transparency");
  EXPECT_EQ(sheet_.Value(kDuplexId), 1);

  Boxes().Expect(IDOK);
  ASSERT_TRUE(verbs::Select(page, IDC_UITEST_PAPER, u"Labels"));
  EXPECT_EQ(sheet_.Value(kPaperId), kPlain);
  EXPECT_EQ(verbs::Text(page, IDC_UITEST_PAPER), u"Plain");

  const auto shown = Boxes().Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, u"Incompatible Options");
  EXPECT_EQ(shown[0].text, u"Labels cannot be printed on both sides.");
  EXPECT_EQ(shown[0].type, MB_OKCANCEL | MB_ICONINFORMATION);
  EXPECT_EQ(shown[0].owner, page);
}

// The conflict is in the settings before the page opens. The forced pass of the rules resolves it
// as if OK had been chosen, without asking, and the list already shows the result.
TEST_F(SamplePageTest, NoBoxWhileAPageIsShownWithConflictingSettings) {
  (void)context_->SettingsView().SetValue(kDuplexId, 1);
  (void)context_->SettingsView().SetValue(kPaperId, kLabels);
  HWND page = Open();
  EXPECT_TRUE(Boxes().Shown().empty());
  EXPECT_EQ(sheet_.Value(kPaperId), kPlain);
  EXPECT_EQ(verbs::Text(page, IDC_UITEST_PAPER), u"Plain");
}

TEST_F(SamplePageTest, SubDialogCancelRestoresOnlyWhatChangedInsideIt) {
  HWND page = Open();
  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DUPLEX));  // enables the staple group
  auto& scripts = plat::Current<plat::DialogScripts>();
  // Queued before the click, because the click runs the modal dialog and its script to the end
  // before it returns.
  scripts.QueueById(IDD_UITEST_DETAILS, [](HWND dialog) {
    EXPECT_TRUE(verbs::Enabled(dialog, IDC_UITEST_STAPLE));
    // Three clicks take the box from 0 to 1, 0 and 1, so Cancel has a real difference to undo.
    EXPECT_TRUE(verbs::Click(dialog, IDC_UITEST_STAPLE));
    EXPECT_TRUE(verbs::Click(dialog, IDC_UITEST_STAPLE));
    EXPECT_TRUE(verbs::Click(dialog, IDC_UITEST_STAPLE));
    EXPECT_TRUE(verbs::Click(dialog, IDCANCEL));
  });
  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DETAILS));
  EXPECT_EQ(page_->DetailsButton().lastResult, IDCANCEL);
  EXPECT_EQ(sheet_.Value(kStapleId), 0);
  // Duplex was switched on before the dialog opened, so the undo must not reach it.
  EXPECT_EQ(sheet_.Value(kDuplexId), 1);
  // A modal dialog disables its owner while it runs; the page has to be usable again.
  EXPECT_TRUE(IsWindowEnabled(page));

  scripts.QueueById(IDD_UITEST_DETAILS, [](HWND dialog) {
    EXPECT_TRUE(verbs::Click(dialog, IDC_UITEST_STAPLE));
    EXPECT_TRUE(verbs::Click(dialog, IDOK));
  });
  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DETAILS));
  EXPECT_EQ(page_->DetailsButton().lastResult, IDOK);
  EXPECT_EQ(sheet_.Value(kStapleId), 1);
  EXPECT_EQ(context_->ChangeDepth(), 0);
}

TEST_F(SamplePageTest, RuleStatesDisableAGroupInTheSubDialog) {
  HWND page = Open();
  plat::Current<plat::DialogScripts>().QueueById(IDD_UITEST_DETAILS, [](HWND dialog) {
    EXPECT_FALSE(verbs::Enabled(dialog, IDC_UITEST_STAPLE));  // duplex is off
    EXPECT_TRUE(verbs::Visible(dialog, IDC_UITEST_STAPLE));
    // A disabled control cannot be clicked, so the value stays 0.
    EXPECT_FALSE(verbs::Click(dialog, IDC_UITEST_STAPLE));
    EXPECT_TRUE(verbs::Click(dialog, IDOK));
  });
  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DETAILS));
  EXPECT_EQ(sheet_.Value(kStapleId), 0);
}

TEST_F(SamplePageTest, WithoutPermissionEveryControlIsDisabledButShown) {
  sheet_.accessFlags = 1;
  HWND page = Open();
  for (int id : {IDC_UITEST_DUPLEX, IDC_UITEST_PAPER, IDC_UITEST_COPIES, IDC_UITEST_COPIES_SPIN, IDC_UITEST_DETAILS}) {
    EXPECT_FALSE(verbs::Enabled(page, id)) << id;
    EXPECT_TRUE(verbs::Visible(page, id)) << id;
  }
  EXPECT_FALSE(verbs::Click(page, IDC_UITEST_DUPLEX));
  EXPECT_EQ(sheet_.Value(kDuplexId), 0);
}

TEST_F(SamplePageTest, ContextHelpReachesTheHelpCallWithTheRightIds) {
  HWND page = Open();
  ASSERT_TRUE(verbs::Help(page, IDC_UITEST_PAPER));
  ASSERT_FALSE(HelpCalls().empty());
  const auto f1 = HelpCalls().back();
  EXPECT_EQ(f1.command, HELP_WM_HELP);
  EXPECT_EQ(f1.window, GetDlgItem(page, IDC_UITEST_PAPER));
  // The tables of the wrappers in the order they were added, without their {0, 0} ends; the
  // label's -1 appears as an unsigned 0xFFFFFFFF.
  const std::vector<std::pair<DWORD, DWORD>> merged{
      {IDC_UITEST_DUPLEX, kDuplexHelp}, {IDC_UITEST_PAPER, kPaperHelp},    {IDC_UITEST_PAPER_LABEL, 0xFFFFFFFF},
      {IDC_UITEST_COPIES, kCopiesHelp}, {IDC_UITEST_COPIES_SPIN, kCopiesHelp}, {IDC_UITEST_DETAILS, 0}};
  EXPECT_EQ(f1.pairs, merged);
  EXPECT_FALSE(f1.file.empty());

  ASSERT_TRUE(verbs::RightClick(page, IDC_UITEST_DUPLEX));
  EXPECT_EQ(HelpCalls().back().command, HELP_CONTEXTMENU);
  EXPECT_EQ(HelpCalls().back().pairs, merged);

  ASSERT_TRUE(verbs::Click(page, IDHELP));
  EXPECT_EQ(HelpCalls().back().command, HELP_CONTEXT);
  EXPECT_EQ(HelpCalls().back().data, kPageHelpContext);
  // The click on IDHELP left an identical last entry, so only the growing count proves that this
  // request made a call of its own.
  const size_t calls = HelpCalls().size();
  propertySheet_->Help();
  ASSERT_EQ(HelpCalls().size(), calls + 1);
  EXPECT_EQ(HelpCalls().back().command, HELP_CONTEXT);
  EXPECT_EQ(HelpCalls().back().data, kPageHelpContext);
}

TEST_F(SamplePageTest, DialogWithoutMergedTableHelpsFromTheControlsOwnMap) {
  HWND page = Open();
  // Makes the staple box available, which the rule disables while duplex is off.
  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DUPLEX));
  plat::Current<plat::DialogScripts>().QueueById(IDD_UITEST_DETAILS, [this](HWND dialog) {
    EXPECT_TRUE(verbs::Help(dialog, IDC_UITEST_STAPLE));
    // BuildHelpTable is called for the page but not for this dialog, so the call gets just the
    // staple control's own pair.
    EXPECT_EQ(HelpCalls().back().pairs, (std::vector<std::pair<DWORD, DWORD>>{{IDC_UITEST_STAPLE, 3004}}));
    const size_t calls = HelpCalls().size();
    EXPECT_TRUE(verbs::Help(dialog, IDOK));  // no wrapper owns it: no help
    EXPECT_EQ(HelpCalls().size(), calls);
    EXPECT_TRUE(verbs::Click(dialog, IDOK));
  });
  ASSERT_TRUE(verbs::Click(page, IDC_UITEST_DETAILS));
}

TEST_F(SamplePageTest, PageProcedureAnswersBeforeInitAndHoldsOffListDefaults) {
  HWND page = Open();
  HWND label = GetDlgItem(page, IDC_UITEST_PAPER_LABEL);
  // The label is a window with no page attached to it, like a page that receives messages such as
  // WM_SETFONT before WM_INITDIALOG; the procedure has to answer 0 without a page object.
  EXPECT_EQ(GPropertyPage::PropertyPageProc(label, WM_SETFONT, 0, 0), 0);
  // For WM_VKEYTOITEM, -2 tells the list box that the key has been dealt with and no default
  // action is wanted.
  EXPECT_EQ(GPropertyPage::PropertyPageProc(page, WM_VKEYTOITEM, 0, 0), -2);
}

TEST_F(SamplePageTest, WrapperCachesItsStatesAndNeverEnablesWithoutPermission) {
  HWND page = Open();
  // The rule writes a different id, so the test alone decides this state.
  constexpr int32_t kState = 0x40000300;
  const GControlHelpEntry map[] = {{IDC_UITEST_DUPLEX, 0}, {0, 0}};
  // A second wrapper on the page's duplex box, driven by hand so that the effect of each Refresh
  // can be counted.
  CheckBoxWrapper wrapper(std::make_unique<StatedValueFeature>(context_.get(), kDuplexId, kState), map);
  wrapper.Attach(page);
  GAttributeView state = context_->StateView();
  (void)state.SetValue(kState, GFeature::kDisabled);
  wrapper.Refresh(0);
  EXPECT_FALSE(verbs::Enabled(page, IDC_UITEST_DUPLEX));
  EXPECT_EQ(wrapper.enableCalls, 1);
  wrapper.Refresh(0);
  EXPECT_EQ(wrapper.enableCalls, 1);  // unchanged state: nothing sent
  (void)state.SetValue(kState, GFeature::kAvailable);
  wrapper.Refresh(0);
  EXPECT_TRUE(verbs::Enabled(page, IDC_UITEST_DUPLEX));
  (void)state.SetValue(kState, GFeature::kHidden);
  wrapper.Refresh(0);
  EXPECT_FALSE(verbs::Visible(page, IDC_UITEST_DUPLEX));
  (void)state.SetValue(kState, GFeature::kAvailable);
  // The state still says available, so it is the missing permission that disables the box; unlike
  // the hidden state it leaves the box visible.
  sheet_.accessFlags = 1;
  wrapper.Refresh(0);
  EXPECT_TRUE(verbs::Visible(page, IDC_UITEST_DUPLEX));
  EXPECT_FALSE(verbs::Enabled(page, IDC_UITEST_DUPLEX));

  // The upper word is ignored, as in the wParam of WM_COMMAND, where it holds the notification
  // code.
  EXPECT_EQ(wrapper.OwnsControlId(0x10000 + IDC_UITEST_DUPLEX), 1);
  EXPECT_EQ(wrapper.OwnsControlId(IDC_UITEST_PAPER), 0);
  EXPECT_EQ(wrapper.OwnsWindow(GetDlgItem(page, IDC_UITEST_DUPLEX)), 1);
  EXPECT_EQ(wrapper.OwnsWindow(GetDlgItem(page, IDC_UITEST_PAPER)), 0);
  // An unknown range id falls back to the largest signed 16-bit value; the known one gives the
  // device's 99.
  EXPECT_EQ(GRangeFeature(context_.get(), kCopiesId, 4242).Maximum(), 0x7fff);
  EXPECT_EQ(GRangeFeature(context_.get(), kCopiesId, kCopiesRangeId).Maximum(), 99);
}

// Records the owner window and change depth the rules see when something changed.
class OwnerRecordingRule : public GConstraintRule {
 public:
  using GConstraintRule::GConstraintRule;
  void Apply(const GChangeList& changes, int) override {
    // Passes without changes are skipped, so they cannot overwrite what was recorded during the
    // change.
    if (changes.empty()) return;
    owner = Context()->OwnerWindow();
    depth = Context()->ChangeDepth();
  }
  HWND owner = nullptr;
  // No real depth, so a rule that never ran cannot look like a result.
  int depth = -5;
};

TEST_F(SamplePageTest, SubDialogRunOutsideAnyChangeStillOwnsEachOfItsMessages) {
  auto rule = std::make_unique<OwnerRecordingRule>(context_.get());
  OwnerRecordingRule& recorder = *rule;
  context_->AddRule(std::move(rule));
  GModalDialog details(IDD_UITEST_DETAILS, context_.get(), 0, 0);
  const GControlHelpEntry map[] = {{IDC_UITEST_STAPLE, 0}, {0, 0}};
  details.AddWrapper(std::make_unique<CheckBoxWrapper>(std::make_unique<GValueFeature>(context_.get(), kStapleId), map));
  HWND shown = nullptr;
  plat::Current<plat::DialogScripts>().QueueById(IDD_UITEST_DETAILS, [&](HWND dialog) {
    shown = dialog;
    EXPECT_TRUE(verbs::Click(dialog, IDC_UITEST_STAPLE));
    EXPECT_TRUE(verbs::Click(dialog, IDOK));
  });
  ASSERT_EQ(context_->ChangeDepth(), 0);
  // DoModal is called here directly and not from a button's command, so no change is open around
  // it: the click inside has to open its own, at depth 1, with the dialog as owner window.
  EXPECT_EQ(details.DoModal(nullptr, 1), IDOK);
  EXPECT_EQ(recorder.owner, shown);
  EXPECT_EQ(recorder.depth, 1);
  EXPECT_EQ(context_->ChangeDepth(), 0);
  EXPECT_EQ(sheet_.Value(kStapleId), 1);
}

// A group that answers whether OK may close its dialog as told, and counts the asking and
// the commands routed to it.
class OkGateWrapper : public GControlWrapper {
 public:
  // Has no feature, which is why ShowValue and UpdateState do nothing.
  OkGateWrapper(const GControlHelpEntry* map, bool letsClose) : GControlWrapper(nullptr, map), letsClose(letsClose) {}
  bool MayCloseOnOk() override {
    ++asked;
    return letsClose;
  }
  void ShowValue(int) override {}
  void OnCommand() override { ++commands; }
  void UpdateState() override {}

  bool letsClose;
  int asked = 0;
  int commands = 0;
};

// OK asks the groups in order before anything routes it: a refusal keeps the dialog open,
// asks no further group and routes no OK to the button's owner. Cancel asks nothing.
TEST_F(SamplePageTest, OkClosesASubDialogOnlyWhenEveryGroupLetsIt) {
  GModalDialog details(IDD_UITEST_DETAILS, context_.get(), 0, 0);
  // Makes the first group the owner of the OK button, so a routed OK shows up in its commands; the
  // second group owns no control and is still asked.
  const GControlHelpEntry okButton[] = {{IDOK, 0}, {0, 0}};
  const GControlHelpEntry none[] = {{0, 0}};
  auto owner = std::make_unique<OkGateWrapper>(okButton, false);
  auto next = std::make_unique<OkGateWrapper>(none, true);
  OkGateWrapper& first = *owner;
  OkGateWrapper& second = *next;
  details.AddWrapper(std::move(owner));
  details.AddWrapper(std::move(next));
  auto& scripts = plat::Current<plat::DialogScripts>();
  scripts.QueueById(IDD_UITEST_DETAILS, [&](HWND dialog) {
    EXPECT_TRUE(verbs::Click(dialog, IDOK));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 0);
    EXPECT_EQ(first.commands, 0);
    first.letsClose = true;
    // Now both groups agree, so the first is asked a second time and the OK is then routed once to
    // it.
    EXPECT_TRUE(verbs::Click(dialog, IDOK));
  });
  EXPECT_EQ(details.DoModal(nullptr, 1), IDOK);
  EXPECT_EQ(second.asked, 1);
  EXPECT_EQ(first.commands, 1);

  first.letsClose = false;
  scripts.QueueById(IDD_UITEST_DETAILS, [](HWND dialog) { EXPECT_TRUE(verbs::Click(dialog, IDCANCEL)); });
  EXPECT_EQ(details.DoModal(nullptr, 1), IDCANCEL);
  // Still 2 from the first run, even though the group would have refused.
  EXPECT_EQ(first.asked, 2);
}

class TimedNoticeTest : public SamplePageTest {
 protected:
  // Returns IDOK both when the time runs out and when the notice is switched off, so the tests
  // need a further check to tell the two apart.
  INT_PTR Run(uint16_t seconds) {
    GTimedModalDialog notice(IDD_UITEST_NOTICE, context_.get(), seconds, kNoticeId, 0, 0);
    return notice.DoModal(nullptr, 0);
  }
};

TEST_F(TimedNoticeTest, ADisabledNoticeClosesAtOnceWithOk) {
  (void)context_->SettingsView().SetValue(kNoticeId, 0);
  bool shown = false;
  plat::Current<plat::DialogScripts>().QueueById(IDD_UITEST_NOTICE, [&](HWND) { shown = true; });
  EXPECT_EQ(Run(5), IDOK);
  EXPECT_FALSE(shown);
}

TEST_F(TimedNoticeTest, TheNoticeClosesItselfWhenItsTimeIsUp) {
  auto& scripts = plat::Current<plat::DialogScripts>();
  // Just short of the time-out the notice is still up: the user's Escape ends it.
  scripts.QueueById(IDD_UITEST_NOTICE, [](HWND) { verbs::Wait(2900); });
  EXPECT_EQ(Run(3), IDCANCEL);
  // The full 3000 ms reach the limit, so the notice closes itself with IDOK before Escape is
  // needed.
  scripts.QueueById(IDD_UITEST_NOTICE, [](HWND) { verbs::Wait(3000); });
  EXPECT_EQ(Run(3), IDOK);
  // Running out of time does not switch the notice off for the next time.
  EXPECT_EQ(sheet_.Value(kNoticeId), 1);
}

TEST_F(TimedNoticeTest, TickingDoNotShowAgainSwitchesTheNoticeOff) {
  plat::Current<plat::DialogScripts>().QueueById(IDD_UITEST_NOTICE, [](HWND dialog) {
    EXPECT_TRUE(verbs::Check(dialog, IDC_UITEST_DONT_SHOW, true));
    EXPECT_TRUE(verbs::Click(dialog, IDOK));
  });
  // The script never waits, so this IDOK comes from the click, not from the time limit.
  EXPECT_EQ(Run(30), IDOK);
  EXPECT_EQ(sheet_.Value(kNoticeId), 0);
}

}  // namespace
}  // namespace ui::test
