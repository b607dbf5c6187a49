// The Job Storage page on the real document sheet: the storage modes with and without a
// hard disk, the PIN, the user and job names with their filters (plain, and against the
// printer panel's character table), and the job-ID check box with the user's choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "winnt40/SettingChoices.h"
#include "ui/controls/SheetUserActions.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/MessageBox.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"

namespace winnt40test {
namespace {

constexpr int kJobStoragePage = 3;  // Finishing, Effects, Paper, Job Storage, ...
// These are control ids, not the values of the mode attribute. That attribute holds small numbers,
// such as 0 for Off and 4 for the private job.
constexpr int kOff = 11553;
constexpr int kRequirePin = 11558;
constexpr int kProofAndHold = 11554;
constexpr int kStoredJob = 11557;
constexpr int kPrivateJob = 11555;
constexpr int kQuickCopy = 11556;
constexpr int kUserName = 11568;
constexpr int kJobName = 11559;
constexpr int kPin = 11561;
constexpr int kDescription = 11562;
constexpr int kCustomJob = 5413;
constexpr int kDisplayJobId = 5417;

// A panel table of printable ASCII.
std::string StoragePanelTable() {
  // Ten 16-bit words become 20 bytes, low byte first: 0x7E is stored as 7E 00. Many of the bytes
  // are zero, so the result must be handled by its length and not as a zero-terminated string.
  const uint16_t fields[] = {0, 4, 4, 1, 0, 0x7E, 0xFFFF, 0, 0x20, 0xFFFF};
  std::string bytes;
  for (uint16_t field : fields) {
    bytes.push_back(static_cast<char>(field & 0xFF));
    bytes.push_back(static_cast<char>(field >> 8));
  }
  return bytes;
}

class JobStoragePageTest : public HostedSheetTest {
 protected:
  // Runs one page session: the settings are changed before the sheet opens, then the page is shown
  // and handed to the user script. The defaults give a private job on a printer with a hard disk.
  void PlayPage(const std::function<void(HWND page, OpenSheet&)>& user, int16_t mode = 4, bool disk = true,
                const std::function<void(MPersistentObject*)>& more = {}) {
    Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          SetChoice(*sheet.settings, attr::kJobRetention, 1);
          SetChoice(*sheet.settings, attr::kPrinterHardDisk, disk ? 1 : 0);
          SetChoice(*sheet.settings, attr::kJobRetentionModeChoice, mode);
          // Comes last so that a test can override the choices above. The check is needed because
          // calling an empty std::function throws.
          if (more) more(sheet.settings);
        },
        [&](OpenSheet& sheet) { user(sheet.Show(kJobStoragePage), sheet); });
  }
};

TEST_F(JobStoragePageTest, APrivateJobFillsItsNamesAndPinAndShowsItsDescription) {
  // Set before the sheet opens, so that the names are filled from it.
  plat::Current<plat::OsProfile>().SetUserName(u"jsmith");
  PlayPage([&](HWND page, OpenSheet& sheet) {
    EXPECT_EQ(plat::ui::Checked(page, kPrivateJob), BST_CHECKED);
    EXPECT_EQ(plat::ui::Text(page, kDescription), u"The job prints only when its PIN is entered at the printer.");
    EXPECT_EQ(plat::ui::Text(page, kPin), u"0000");
    // The Windows user name, shown in the edit, passes the name filter.
    EXPECT_EQ(sheet.Text(attr::kJobStorageUserName), "JSMITH");
    EXPECT_EQ(sheet.Text(attr::kJobStorageText1036), "JSMITH");
    EXPECT_EQ(sheet.Text(attr::kJobStorageJobName), "<AUTOMATIC>");
    EXPECT_TRUE(plat::ui::Enabled(page, kPin));
    EXPECT_FALSE(plat::ui::Enabled(page, kRequirePin)) << "only a stored job asks for a PIN by choice";

    // Off disables the PIN, the user name and the job ID together, whatever the page held before.
    ASSERT_TRUE(plat::ui::Click(page, kOff));
    EXPECT_EQ(sheet.Value(attr::kJobRetentionModeChoice), 0);
    EXPECT_FALSE(plat::ui::Enabled(page, kPin));
    EXPECT_FALSE(plat::ui::Enabled(page, kUserName));
    EXPECT_FALSE(plat::ui::Enabled(page, kDisplayJobId));
  });
}

TEST_F(JobStoragePageTest, APinKeepsItsDigitsWhileTypedAndIsPaddedWhenLeft) {
  PlayPage([&](HWND page, OpenSheet& sheet) {
    // Letters are dropped while typing, but zeros are added only on leaving the edit: "ab12" shows
    // "12" first and "0012" afterwards.
    ASSERT_TRUE(plat::ui::Type(page, kPin, u"ab12"));
    EXPECT_EQ(plat::ui::Text(page, kPin), u"12");
    ASSERT_TRUE(plat::ui::Leave(page, kPin));
    EXPECT_EQ(plat::ui::Text(page, kPin), u"0012");
    EXPECT_EQ(sheet.Text(attr::kJobStoragePIN), "0012");
    // Too many digits are cut from the right, so the first four remain.
    ASSERT_TRUE(plat::ui::Type(page, kPin, u"987654"));
    ASSERT_TRUE(plat::ui::Leave(page, kPin));
    EXPECT_EQ(sheet.Text(attr::kJobStoragePIN), "9876");
  });
}

TEST_F(JobStoragePageTest, PlainNamesAreUpperCasedCutAndFallBack) {
  plat::Current<plat::OsProfile>().SetUserName(u"jsmith");
  PlayPage([&](HWND page, OpenSheet& sheet) {
    ASSERT_TRUE(plat::ui::Type(page, kUserName, u"averyveryverylongname"));
    // The 21 letters typed are cut to 16 and upper-cased at once, before the edit is left.
    EXPECT_EQ(plat::ui::Text(page, kUserName), u"AVERYVERYVERYLON");
    ASSERT_TRUE(plat::ui::Leave(page, kUserName));
    EXPECT_EQ(sheet.Text(attr::kJobStorageUserName), "AVERYVERYVERYLON");
    // 1 marks a name the user typed. The fallbacks below put the choice back to 0.
    EXPECT_EQ(sheet.Value(attr::kUserNameChoice), 1);

    ASSERT_TRUE(plat::ui::Type(page, kJobName, u"Q3 \"report\""));
    ASSERT_TRUE(plat::ui::Leave(page, kJobName));
    // Both quotes are gone, yet the letters typed after the first one are kept.
    EXPECT_EQ(sheet.Text(attr::kJobStorageJobName), "Q3 REPORT") << "each typed double quote ends the text";
    EXPECT_EQ(sheet.Value(attr::kJobNameChoice), 1);

    // The automatic marker is recognised in any letter case, and an empty name counts as automatic
    // too.
    for (const char16_t* automatic : {u"<automatic>", u"<AuToMaTiC>", u""}) {
      ASSERT_TRUE(plat::ui::Type(page, kJobName, automatic));
      ASSERT_TRUE(plat::ui::Leave(page, kJobName));
      EXPECT_EQ(sheet.Value(attr::kJobNameChoice), 0);
      EXPECT_EQ(sheet.Text(attr::kJobStorageJobName), "<AUTOMATIC>");
    }
    ASSERT_TRUE(plat::ui::Type(page, kUserName, u""));
    ASSERT_TRUE(plat::ui::Leave(page, kUserName));
    // An emptied user name returns to the Windows user name, filtered to upper case as at the
    // start.
    EXPECT_EQ(sheet.Text(attr::kJobStorageUserName), "JSMITH");
    EXPECT_EQ(sheet.Value(attr::kUserNameChoice), 0);
  });
}

TEST_F(JobStoragePageTest, WithThePanelTableMissingCharactersBecomeTildesWithANotice) {
  PlayPage(
      [&](HWND page, OpenSheet& sheet) {
        // The reply is queued first, because the notice opens while a page action is still
        // running.
        Boxes().Expect(IDOK);
        ASSERT_TRUE(plat::ui::Click(page, kCustomJob));
        ASSERT_TRUE(plat::ui::Type(page, kJobName, u"Mix\u00E9d"));
        ASSERT_TRUE(plat::ui::Leave(page, kJobName));
        // With the table the letter case stays as typed, unlike the plain filter, and one tilde
        // stands for the one character the table lacks.
        EXPECT_EQ(sheet.Text(attr::kJobStorageJobName), "Mix~d");
        // ASSERT stops the test here if no box was shown, so the indexing below stays within the
        // list.
        ASSERT_EQ(Boxes().Shown().size(), 1u);
        EXPECT_EQ(Boxes().Shown()[0].caption, u"For Your Information");
        EXPECT_EQ(Boxes().Shown()[0].type, MB_ICONHAND);

        // A name of nothing but replaced characters is unusable.
        ASSERT_TRUE(plat::ui::Type(page, kJobName, u"\u00E9\u00E8"));
        Boxes().Expect(IDOK);
        ASSERT_TRUE(plat::ui::Leave(page, kJobName));
        // The fallback is in mixed case here, while the plain filter gives "<AUTOMATIC>".
        EXPECT_EQ(sheet.Text(attr::kJobStorageJobName), "<Automatic>");
      },
      4, true, [](MPersistentObject* settings) { SetChoice(*settings, attr::kJobNameCoverage, StoragePanelTable()); });
}

// Mode 3 is stored before the sheet opens, so the return to 0 happens without any click. Proof and
// hold and the private job need no disk and stay visible.
TEST_F(JobStoragePageTest, WithoutAHardDiskTheDiskModesAreHidden) {
  PlayPage(
      [&](HWND page, OpenSheet& sheet) {
        for (int id : {kQuickCopy, kStoredJob, kRequirePin}) EXPECT_FALSE(plat::ui::Visible(page, id)) << id;
        for (int id : {kOff, kProofAndHold, kPrivateJob}) EXPECT_TRUE(plat::ui::Visible(page, id)) << id;
        // The job-storage rule takes a disk mode back to Off, and the page shows it.
        EXPECT_EQ(sheet.Value(attr::kJobRetentionModeChoice), 0);
        EXPECT_EQ(plat::ui::Checked(page, kOff), BST_CHECKED);
      },
      3, false);
}

// Names stored as UTF-8 go with the panel's table: without one, names are plain ASCII.
TEST_F(JobStoragePageTest, StoredNamesAreShownUpToTheirFirstBadSequence) {
  PlayPage(
      [&](HWND page, OpenSheet&) {
        // C3 B6 is a proper two-byte sequence and shows as one letter. C0 AF is never valid in
        // UTF-8, so the text ends before it and the final C is lost as well.
        EXPECT_EQ(plat::ui::Text(page, kJobName), u"J\u00F6B");
        // The four bytes after AB are well-formed UTF-8 for a character beyond 16 bits, yet the
        // shown name stops before them too.
        EXPECT_EQ(plat::ui::Text(page, kUserName), u"AB");
      },
      4, true,
      [](MPersistentObject* settings) {
        SetChoice(*settings, attr::kJobNameCoverage, StoragePanelTable());
        // Marks the stored user name as the user's own choice, the same value that typing a name
        // gives.
        SetChoice(*settings, attr::kUserNameChoice, 1);
        // The literal is split because a hex escape takes in every hex digit that follows, and
        // both B and C are hex digits.
        SetChoice(*settings, attr::kJobStorageJobName, "J\xC3\xB6" "B\xC0\xAF" "C");
        SetChoice(*settings, attr::kJobStorageUserName, "AB\xF0\x9F\x98\x80");
      });
}

TEST_F(JobStoragePageTest, TheJobIdIsShownUnlessTheUserTurnedItOff) {
  PlayPage([&](HWND page, OpenSheet& sheet) {
    EXPECT_EQ(plat::ui::Checked(page, kDisplayJobId), BST_CHECKED);
    EXPECT_EQ(sheet.Value(attr::kDisplayJobID), 1);
    // One click clears the box and sets the attribute to 0 straight away, without accepting the
    // sheet.
    ASSERT_TRUE(plat::ui::Click(page, kDisplayJobId));
    EXPECT_EQ(sheet.Value(attr::kDisplayJobID), 0);
  });
  // The user turned the notice off for this printer.
  ASSERT_EQ(GOSFactory::Instance()->SetPrinterString(driver_.get(), OLWString(u"PrinterUUID"), OLWString(u"P-7")), 1);
  HKEY key = nullptr;
  // The key path contains the printer's identifier P-7 stored just above. Both must be in place
  // before the next sheet opens.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Corvanne\\P-7\\LocalJobStorageData", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The value records that the display is turned off, so 1 here leads to an unchecked box and an
  // attribute of 0.
  const DWORD off = 1;
  ASSERT_EQ(RegSetValueExW(key, u"LocalJobStorage", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  PlayPage([&](HWND page, OpenSheet& sheet) {
    EXPECT_EQ(plat::ui::Checked(page, kDisplayJobId), BST_UNCHECKED);
    EXPECT_EQ(sheet.Value(attr::kDisplayJobID), 0);
  });
}

}  // namespace
}  // namespace winnt40test
