/*
 * Shows the same message box under different resource modules and reads from the log which style
 * bits reached the system. The right-to-left bits are expected when the module's first translation
 * is Hebrew or Arabic; otherwise the caller's style passes through unchanged.
 */
#include "ui/utilities/MessageBoxes.h"

#include <gtest/gtest.h>

#include <vector>

#include "UtilitiesTest.h"
#include "platform/system/MessageBox.h"

namespace ui::test {
namespace {

using MessageBoxesTest = UtilitiesTest;

constexpr UINT kRightToLeft = MB_RTLREADING | MB_RIGHT;

TEST_F(MessageBoxesTest, BoxesReadRightToLeftOnlyForHebrewAndArabicResourceModules) {
  const struct {
    const char16_t* module;  // null: no resource module
    UINT added;
  } cases[] = {
      {nullptr, 0},
      {u"KZUIRES.DLL", 0},             // code page 1252
      {u"KZTSTRES.DLL", 0},            // no version block
      {u"KZHEBRES.DLL", kRightToLeft},  // 1255 first, 1252 second
      {u"KZARBRES.DLL", kRightToLeft},  // 1256
  };
  auto& boxes = plat::Current<plat::MessageBoxLog>();
  for (const auto& c : cases) {
    if (c.module != nullptr) UseResourceModule(c.module);
    // The answer is queued before the box is shown, and ShowMessageBox must hand it back.
    boxes.Expect(IDNO);
    EXPECT_EQ(ShowMessageBox(nullptr, u"Replace it?", u"Quick Sets", MB_YESNO | MB_ICONQUESTION), IDNO);
    const std::vector<plat::MessageBoxRecord> all = boxes.Shown();
    ASSERT_FALSE(all.empty());
    // The log is not cleared between cases, so the newest record is the one for this case.
    const plat::MessageBoxRecord& shown = all.back();
    EXPECT_EQ(shown.type, MB_YESNO | MB_ICONQUESTION | c.added) << (c.module ? "module" : "none");
    EXPECT_EQ(shown.text, u"Replace it?");
    EXPECT_EQ(shown.caption, u"Quick Sets");
    if (c.module != nullptr) FreeResourceModule();
  }
}

}  // namespace
}  // namespace ui::test
