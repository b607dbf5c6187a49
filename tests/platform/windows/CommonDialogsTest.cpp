// The open-file dialog answered by a script: single and multiple selection in both
// list styles, cancel, and a buffer too small.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/World.h"
#include "platform/windows/CommonDialogs.h"
#include "platform/windows/FileDialogScripts.h"
#include "support/WorldTest.h"

namespace {

class CommonDialogsTest : public plat::test::WorldTest {
 protected:
  // The '#' fill shows which characters the dialog wrote. The returned structure points into
  // buffer_, which the next call refills and may reallocate, so a structure from an earlier call
  // must not be used after that.
  OPENFILENAMEW Dialog(DWORD flags, DWORD size = 260) {
    buffer_.assign(size, u'#');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    dialog.lpstrFilter = u"Font files\0*.PFM\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer_.data();
    dialog.nMaxFile = size;
    dialog.lpstrTitle = u"Add Fonts";
    dialog.Flags = flags;
    return dialog;
  }
  plat::FileDialogScripts& Scripts() { return plat::Current<plat::FileDialogScripts>(); }
  // Copies by count instead of stopping at a NUL, because a multiple selection has NULs inside it.
  // The count must not exceed the size given to Dialog().
  std::u16string Returned(size_t count) const { return std::u16string(buffer_.data(), count); }

  std::vector<WCHAR> buffer_;
};

TEST_F(CommonDialogsTest, ExplorerMultiSelectListsTheDirectoryThenEachName) {
  Scripts().QueuePick(u"C:\\Fonts", {u"a.pfm", u"b.pfm"});
  OPENFILENAMEW dialog = Dialog(OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  ASSERT_TRUE(GetOpenFileNameW(&dialog));
  // The directory takes 8 characters and a NUL, the two names 6 each with theirs, and one more NUL
  // ends the list: 9 + 6 + 6 + 1 = 22. The first name therefore starts at offset 9.
  EXPECT_EQ(Returned(22), std::u16string(u"C:\\Fonts\0a.pfm\0b.pfm\0\0", 22));
  EXPECT_EQ(dialog.nFileOffset, 9);
  ASSERT_EQ(Scripts().ShownDialogs().size(), 1u);
  EXPECT_EQ(Scripts().ShownDialogs()[0].title, u"Add Fonts");
}

TEST_F(CommonDialogsTest, SingleFileGivesTheFullPathAndItsOffsets) {
  // With "C:\F\" in front, the name starts at 5 and the extension of "font.pfm" at 5 + 5 = 10. A
  // name without a dot gives the offset of the closing NUL, also 10 for "noext". Several names in
  // the old style are parted by spaces and give extension offset 0.
  struct Case {
    DWORD flags;
    std::vector<std::u16string> names;
    std::u16string expected;
    WORD nameOffset;
    WORD extensionOffset;
  } cases[] = {
      {0, {u"font.pfm"}, std::u16string(u"C:\\F\\font.pfm\0", 14), 5, 10},
      {OFN_EXPLORER | OFN_ALLOWMULTISELECT, {u"noext"}, std::u16string(u"C:\\F\\noext\0", 11), 5, 10},
      {OFN_ALLOWMULTISELECT, {u"a.pfm", u"b.pfm"}, std::u16string(u"C:\\F a.pfm b.pfm\0", 17), 5, 0},
  };
  for (const Case& c : cases) {
    Scripts().QueuePick(u"C:\\F", c.names);
    OPENFILENAMEW dialog = Dialog(c.flags);
    ASSERT_TRUE(GetOpenFileNameW(&dialog));
    EXPECT_EQ(Returned(c.expected.size()), c.expected);
    EXPECT_EQ(dialog.nFileOffset, c.nameOffset);
    EXPECT_EQ(dialog.nFileExtension, c.extensionOffset);
  }
}

TEST_F(CommonDialogsTest, CancelSmallBufferAndBadSizeFailDistinctly) {
  OPENFILENAMEW dialog = Dialog(OFN_EXPLORER);
  EXPECT_FALSE(GetOpenFileNameW(&dialog));  // nothing queued: the user cancels
  // A zero error code is what tells a cancel from a failure, since both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  Scripts().QueuePick(u"C:\\Fonts", {u"long-name.pfm"});
  dialog = Dialog(OFN_EXPLORER, 8);
  EXPECT_FALSE(GetOpenFileNameW(&dialog));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // Directory 8, backslash 1, name 13 and NUL 1 make 23.
  EXPECT_EQ(buffer_[0], 23);  // the characters needed, NUL included
  EXPECT_EQ(buffer_[1], u'#');  // nothing else written

  dialog.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameW(&dialog));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
