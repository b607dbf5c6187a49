/*
 * Runs the modal string prompt against scripted user input. A test queues a script under the
 * dialog's template id and then calls DoModal, during which the script acts on the live dialog;
 * afterwards the test reads the result code and the text the object kept. The script has to be
 * queued first, since DoModal does not return until the dialog has closed.
 */
#include "ui/utilities/GGetStringDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "UtilitiesTest.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"

namespace ui::test {
namespace {

namespace act = plat::ui;

constexpr UINT kQuickSetPrompt = 11057;

class GGetStringDialogTest : public UtilitiesTest {
 protected:
  void SetUp() override {
    // The base comes first: it mounts the module directory from which the next line loads the DLL.
    UtilitiesTest::SetUp();
    UseResourceModule(u"KZUIRES.DLL");
  }
  void Script(plat::DialogScripts::Script script) {
    plat::Current<plat::DialogScripts>().QueueById(GGetStringDialog::kTemplateId, std::move(script));
  }
};

TEST_F(GGetStringDialogTest, OkIsEnabledOnlyForTextThatIsNotBlank) {
  Script([](HWND dialog) {
    EXPECT_EQ(act::Text(dialog, GGetStringDialog::kPromptText), u"Please type a name for the new Quick Set:");
    EXPECT_FALSE(act::Enabled(dialog, IDOK));
    EXPECT_TRUE(act::Type(dialog, GGetStringDialog::kEdit, u"   "));
    EXPECT_FALSE(act::Enabled(dialog, IDOK));
    EXPECT_TRUE(act::Type(dialog, GGetStringDialog::kEdit, u"  Office"));
    EXPECT_TRUE(act::Enabled(dialog, IDOK));
    EXPECT_TRUE(act::Type(dialog, GGetStringDialog::kEdit, u""));
    EXPECT_FALSE(act::Enabled(dialog, IDOK));
    // The blanks around the word are expected back unchanged: blankness decides whether OK is
    // enabled, but the text is not trimmed.
    EXPECT_TRUE(act::Type(dialog, GGetStringDialog::kEdit, u"  Office "));
    EXPECT_TRUE(act::Click(dialog, IDOK));
  });
  GGetStringDialog prompt(nullptr, kQuickSetPrompt, 40);
  EXPECT_EQ(prompt.DoModal(), IDOK);
  EXPECT_EQ(prompt.Text().CompareWithWString(u"  Office "), 0);
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 0u);
}

TEST_F(GGetStringDialogTest, TheLimitBindsWhatIsTypedAndCancelKeepsTheText) {
  const std::u16string longName(50, u'x');
  // With a limit of 40 the 50 typed characters are cut to 40; a limit of 0 means none, so all 50
  // stay. Either text survives Escape.
  for (int limit : {40, 0}) {
    Script([&](HWND dialog) {
      EXPECT_TRUE(act::Type(dialog, GGetStringDialog::kEdit, longName));
      EXPECT_TRUE(act::PressKey(dialog, VK_ESCAPE));
    });
    GGetStringDialog prompt(nullptr, kQuickSetPrompt, limit);
    EXPECT_EQ(prompt.DoModal(), IDCANCEL);
    EXPECT_EQ(prompt.Text().Length(), limit == 0 ? 50u : 40u);
  }
}

TEST_F(GGetStringDialogTest, WithoutItsTemplateTheDialogFails) {
  // Gives back the one use SetUp took, which unloads the module and its template with it. DoModal
  // then answers -1, which callers can tell from IDCANCEL.
  FreeResourceModule();
  GGetStringDialog prompt(nullptr, kQuickSetPrompt, 40);
  EXPECT_EQ(prompt.DoModal(), -1);
  EXPECT_TRUE(prompt.Text().IsEmpty());
}

}  // namespace
}  // namespace ui::test
