/*
 * Shows message boxes through the Windows calls without a user: the current world's MessageBoxLog
 * records each box and supplies its answer. An answer queued with Expect is taken first, in the
 * order queued, and a responder decides for a box that has none. The answer that a box's own
 * default button stands for is checked apart, without a world.
 */
#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using MessageBoxTest = plat::test::WorldTest;

TEST_F(MessageBoxTest, RecordsEveryBoxAndAnswersFromTheScript) {
  auto& boxes = plat::Current<plat::MessageBoxLog>();
  boxes.Expect(IDNO);
  boxes.Expect(IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"Keep it?", u"Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Caf\xE9", "Fatal Error", MB_TASKMODAL | MB_ICONERROR), IDCANCEL);

  auto shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, u"Keep it?");
  EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(shown[1].caption, u"Fatal Error");
  EXPECT_EQ(shown[1].text, u"Caf\u00E9");  // narrow text is in the ANSI code page
  // MB_TASKMODAL is 0x2000 and MB_ICONERROR 0x10, so the flags arrive unchanged from the narrow
  // call too.
  EXPECT_EQ(shown[1].type, 0x2010u);
  EXPECT_EQ(boxes.PendingAnswers(), 0u);
}

TEST_F(MessageBoxTest, ResponderAnswersBoxesWithoutQueuedAnswer) {
  auto& boxes = plat::Current<plat::MessageBoxLog>();
  boxes.SetResponder([](const plat::MessageBoxRecord& box) {
    return box.text == u"retry?" ? IDRETRY : IDOK;
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"retry?", u"", MB_RETRYCANCEL), IDRETRY);
  // Null text and caption are allowed; the text does not equal "retry?", so the responder gives
  // IDOK.
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
}

TEST_F(MessageBoxTest, RightToLeftFlagsAreKeptInTheRecord) {
  auto& boxes = plat::Current<plat::MessageBoxLog>();
  boxes.Expect(IDOK);
  MessageBoxW(nullptr, u"\u05E9\u05DC\u05D5\u05DD", u"", MB_OK | MB_ICONINFORMATION | MB_RTLREADING | MB_RIGHT);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // MB_RTLREADING is 0x100000 and MB_RIGHT 0x80000, together 0x180000.
  EXPECT_EQ(boxes.Shown()[0].type & (MB_RTLREADING | MB_RIGHT), 0x180000u);
}

// The button bits count positions within the type's own row: the second button is Cancel for
// MB_OKCANCEL, No for MB_YESNO and Retry for MB_ABORTRETRYIGNORE. Without such bits the first
// button is the default.
TEST(MessageBoxDefaultButton, FollowsTypeAndDefaultButtonBits) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::MessageBoxLog::DefaultButton(c.type), c.answer) << std::hex << c.type;
  }
}

}  // namespace
