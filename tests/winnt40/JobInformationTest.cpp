// The pieces of the job information a document sends: job texts, the OS information
// text, the extended records, the job-name query, the DEVMODE copy, the unique job
// numbers and the job identification notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "driver/GOSVersionInfo.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiControl.h"
#include "platform/system/Clock.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/UserActions.h"
#include "support/SpoolerFixture.h"
#include "support/WorldTest.h"
#include "ui/utilities/GTimedDialog.h"
#include "ui/utilities/ResourceModule.h"
#include "winnt40/GDocumentEvents.h"
#include "winnt40/GJobEscapes.h"
#include "winnt40/GJobIdentification.h"
#include "winnt40/GJobText.h"
#include "winnt40/GLocalJobStorage.h"

namespace {

// Copies by length, not up to the first zero, so a stray terminator inside the string makes a
// comparison fail.
std::u16string Text(const OLWString& text) { return std::u16string(text.Data(), text.Length()); }

// Plays the string resources. The two defaults differ only in case, which lets a test tell which
// one was chosen.
OLWString Strings(uint16_t id) {
  return OLWString(id == GJobText::kUntitled ? u"Untitled" : u"UNTITLED");
}

// A coverage table of two segments, printable ASCII and the final 0xFFFF one, in the
// layout the character-map test reads (segment count times 2 at byte 2).
std::vector<uint8_t> AsciiCoverage() {
  // Byte 2 holds 4, twice the two segments. The end codes 0x7E and 0xFFFF start at byte 10, a zero
  // word follows, and the start codes 0x20 and 0xFFFF start at byte 16, so the first segment
  // covers 0x20 to 0x7E.
  const uint16_t words[] = {0, 4, 4, 1, 0, 0x7E, 0xFFFF, 0, 0x20, 0xFFFF};
  std::vector<uint8_t> bytes;
  for (uint16_t word : words) {
    // The low byte goes first whatever the host's byte order: 0x7E becomes 7E 00.
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  return bytes;
}

// Each character outside the table becomes a tilde and the rest stay. A name with no covered
// character at all gives the upper-case default instead of a row of tildes, while an empty name
// gives the mixed-case one.
TEST(GJobText, SanitizeReplacesWhatThePanelFontLacksAndCutsTo16) {
  const std::vector<uint8_t> coverage = AsciiCoverage();
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"jsmith", u"jsmith"},
      {u"J\u00F6rg M\u00FCller", u"J~rg M~ller"},
      {u"\u00D6\u00C4\u00DC", u"UNTITLED"},
      {u"", u"Untitled"},
      {u"abcdefghijklmnopqrst", u"abcdefghijklmnop"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(GJobText::Sanitize(OLWString(c.in.c_str()), coverage, Strings)), c.out)
        << std::string(c.in.begin(), c.in.end());
  }
  EXPECT_EQ(Text(GJobText::Sanitize(OLWString(u"abc"), {}, Strings)), u"UNTITLED") << "no table covers nothing";
}

// Unlike Sanitize, this cuts the name at a quote, a tab or a non-ASCII letter instead of replacing
// it. A name that starts with such a character ends up empty and is treated like an empty one: it
// gives the default, or stays empty when useDefault is false.
TEST(GJobText, NormalizeUpperCasesAndEndsAtTheFirstUnsafeCharacter) {
  const struct {
    std::u16string in;
    bool useDefault;
    std::u16string out;
  } cases[] = {
      {u"jsmith", true, u"JSMITH"},
      {u"ab\"cdef", true, u"AB"},
      {u"ab\tcd", true, u"AB"},
      {u"J\u00F6rg", true, u"J"},
      {u"abcdefghijklmnopqrst", true, u"ABCDEFGHIJKLMNOP"},
      {u"", true, u"UNTITLED"},
      {u"\"quoted\"", true, u"UNTITLED"},
      {u"", false, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(GJobText::Normalize(OLWString(c.in.c_str()), c.useDefault, Strings)), c.out)
        << std::string(c.in.begin(), c.in.end());
  }
  // A default that fails the test itself gives way to the upper-case string.
  const auto german = [](uint16_t id) {
    // Merely cutting the first string at its umlaut would leave a space after the word, so the
    // exact match below shows that the second string is used.
    return OLWString(id == GJobText::kUntitled ? u"Unbenannt \u00E4" : u"UNBENANNT");
  };
  EXPECT_EQ(Text(GJobText::Normalize(OLWString(), true, german)), u"UNBENANNT");
}

// A number too long for 32 bits is taken modulo 999 all the same (10^20 - 1 leaves 99).
TEST(GLocalJobStorage, UniqueJobNumbersRunFrom1To999) {
  // The next number is the stored one modulo 999, plus 1: 998 gives 999, and 999 leaves 0 and
  // wraps to 1. Text without digits counts as 0, so it also gives 1.
  const struct {
    std::u16string stored, next;
  } cases[] = {{u"1", u"2"}, {u"998", u"999"}, {u"999", u"1"}, {u"0", u"1"}, {u"abc", u"1"},
               {u"99999999999999999999", u"100"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Text(GLocalJobStorage::NextUniqueId(OLWString(c.stored.c_str()))), c.next)
        << std::string(c.stored.begin(), c.stored.end());
  }
}

// The code decides on the kernel wording, not the major version: Windows 98 is also version 4 but
// goes without it. An unknown system gives an empty text.
TEST(GJobEscapes, TheOSInformationTextNamesTheNTKernelUpToVersion4) {
  const struct {
    uint32_t code, major, minor, build;
    std::string text;
  } cases[] = {
      {GOSVersionInfo::kWindowsNT5Later, 5, 1, 2600, "OS Info: 5.1;2600;"},
      {GOSVersionInfo::kWindows2000Workstation, 5, 0, 2195, "OS Info: 5.0;2195;"},
      {GOSVersionInfo::kWindowsNT4Workstation, 4, 0, 1381, "OS Info: WinNT Kernel;4.0;1381;"},
      {GOSVersionInfo::kWindowsNTServer, 4, 0, 1381, "OS Info: WinNT Kernel;4.0;1381;"},
      {GOSVersionInfo::kWindows98, 4, 10, 1998, "OS Info: 4.10;1998;"},
      {GOSVersionInfo::kUnknown, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    GOSVersionInfo version;
    version.code = c.code;
    // The major version sits in the high 16 bits and the minor in the low ones, so 4.10 is
    // 0x0004000A.
    version.version = c.major * 65536 + c.minor;
    version.build = c.build;
    EXPECT_EQ(GJobEscapes::OSInfoText(version), c.text) << c.code;
  }
}

// The marker and the two arguments take four bytes each, lowest byte first, so 0x00336699 ends the
// record as 99 66 33 00.
TEST(GJobEscapes, AnExtendedRecordIsTwelveLittleEndianBytes) {
  EXPECT_EQ(GJobEscapes::MakeRecord(GJobEscapes::kManualDuplexMarker, 1, 0),
            (GJobEscapes::ExtendedRecord{0x11, 0x47, 0xC1, 0xCF, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GJobEscapes::MakeRecord(GJobEscapes::kWatermarkMarker, 0, 0x00336699),
            (GJobEscapes::ExtendedRecord{0x12, 0x47, 0xC1, 0xCF, 0, 0, 0, 0, 0x99, 0x66, 0x33, 0}));
}

// The copy has room for both stamps whatever the caller's DEVMODE holds; a bias beyond
// 14 hours is clamped, so the rendering side never shifts the time by more.
TEST(GDocumentEvents, TheDevModeCopyHasRoomForItsStampsAndClampsTheBias) {
  const struct {
    WORD size, extra;
    size_t copySize;
  } sizes[] = {{220, 0, 264}, {220, 41, 264}, {220, 42, 262}, {220, 952, 1172}};
  for (const auto& s : sizes) {
    std::vector<BYTE> devModeBytes(s.size + s.extra, 0x5A);
    auto* devMode = reinterpret_cast<DEVMODEW*>(devModeBytes.data());
    devMode->dmSize = s.size;
    devMode->dmDriverExtra = s.extra;
    const std::vector<BYTE> copy = GDocumentEvents::MakeDevModeCopy(*devMode, true, 0x00040100, -120);
    ASSERT_EQ(copy.size(), s.copySize) << s.extra;
    // Bytes 256 to 259 hold the version 0x00040100 and bytes 260 and 261 the bias, both lowest
    // byte first; -120 is 0xFF88 in 16 bits.
    EXPECT_EQ(std::vector<BYTE>(copy.begin() + 256, copy.begin() + 262),
              (std::vector<BYTE>{0x00, 0x01, 0x04, 0x00, 0x88, 0xFF}))
        << s.extra;
    // Only bytes before the stamps can match the source, and a 220-byte DEVMODE has fewer than 256
    // to compare.
    EXPECT_TRUE(std::equal(devModeBytes.begin(), devModeBytes.begin() + std::min<size_t>(devModeBytes.size(), 256),
                           copy.begin()));
  }
  DEVMODEW devMode{};
  devMode.dmSize = sizeof devMode;
  const struct {
    int32_t bias;
    uint16_t stamped;
  } biases[] = {{14 * 60, 840}, {15 * 60, 840}, {-24 * 60, static_cast<uint16_t>(-840)}, {0, 0}};
  // The limit is 840 minutes either way: 15 hours is 900 and becomes 840, and -1440 becomes -840,
  // which is read back here as an unsigned 16-bit number.
  for (const auto& b : biases) {
    const std::vector<BYTE> copy = GDocumentEvents::MakeDevModeCopy(devMode, true, 0, b.bias);
    EXPECT_EQ(copy[260] | (copy[261] << 8), b.stamped) << b.bias;
  }
  // With stamping off, the 44 bytes added after the 220 of the DEVMODE stay zero, although a
  // version and a bias are passed.
  const std::vector<BYTE> unstamped = GDocumentEvents::MakeDevModeCopy(devMode, false, 0xFFFFFFFF, -120);
  EXPECT_EQ(std::vector<BYTE>(unstamped.begin() + 220, unstamped.end()), std::vector<BYTE>(44, 0));
}

class JobInformationTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    AddPrinter(u"Office");
  }
  void TearDown() override {
    // The context was made for the printer this fixture added, so it goes before the base class
    // tears down. The resource module is then freed until it has no users, so that no reference a
    // test left behind reaches the next one.
    if (dc_ != nullptr) DeleteDC(dc_);
    while (ResourceModuleUsers() != 0) FreeResourceModule();
    SpoolerFixture::TearDown();
  }
  // Made on first use and kept until TearDown, so tests that need no device context create none.
  HDC Dc() {
    if (dc_ == nullptr) dc_ = CreateDCW(kDriver, u"Office", nullptr, nullptr);
    return dc_;
  }
  HDC dc_ = nullptr;
};

TEST_F(JobInformationTest, TheTimeBiasComesFromTheLocalTimeWhenTheZoneCannotBeAsked) {
  plat::Current<plat::Clock>().SetBiasMinutes(-330);
  EXPECT_EQ(GDocumentEvents::CurrentTimeBias(), -330);
  // The clock keeps its bias, so getting -330 again shows that the answer can be found without the
  // zone query.
  plat::Current<plat::Clock>().SetTimeZoneFails(true);
  EXPECT_EQ(GDocumentEvents::CurrentTimeBias(), -330);
}

// The rendering side's reply is read up to its zero, and never past the buffer even when
// it fills all 512 bytes.
TEST_F(JobInformationTest, TheJobNameQueryReadsATerminatedReply) {
  EXPECT_FALSE(GJobEscapes::QueryJobName(Dc()).has_value()) << "nobody answers: no name";
  // The name and its zero take ten bytes; the x behind them must not show up in the result.
  std::vector<BYTE> reply = {'Q', '3', ' ', 'r', 'e', 'p', 'o', 'r', 't', 0, 'x'};
  plat::SetEscapeReply(GJobEscapes::kApplicationName, 10, reply);
  EXPECT_EQ(Text(GJobEscapes::QueryJobName(Dc()).value_or(OLWString())), u"Q3 report");
  // This reply has no zero and is longer than the buffer, so 511 characters are kept and the last
  // of the 512 bytes is left for the terminator.
  plat::SetEscapeReply(GJobEscapes::kApplicationName, 512, std::vector<BYTE>(600, 'A'));
  EXPECT_EQ(GJobEscapes::QueryJobName(Dc()).value_or(OLWString()).Length(), 511u);
}

TEST_F(JobInformationTest, TheIdentificationNoticeRunsOnItsOwnThreadFromASnapshot) {
  auto& files = plat::Current<plat::FileSystem>();
  ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
  // Both states of the box are played, because Wait reports whether the user ticked it.
  for (const bool ticked : {false, true}) {
    std::vector<std::u16string> shown;
    // Queued before Start, as the notice may open its dialog as soon as its thread runs.
    plat::Current<plat::DialogScripts>().QueueById(GJobIdentification::kNoticeId, [&](HWND dialog) {
      for (int id : {GTimedDialog::kTitleText, GTimedDialog::kBodyText, GTimedDialog::kFirstBoldText,
                     GTimedDialog::kSecondBoldText, GTimedDialog::kFooterText}) {
        shown.push_back(plat::ui::Text(dialog, id));
      }
      EXPECT_TRUE(plat::ui::Check(dialog, GTimedDialog::kDoNotShowAgain, ticked));
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    GJobIdentification::Snapshot snapshot;
    snapshot.texts = {OLWString(u"Office"), OLWString(u"LPT1:"), OLWString(u"jsmith"), OLWString(u"Budget.xls"),
                      OLWString(u"Room 4")};
    snapshot.resourceModule = OLWString(u"KZUIRES.DLL");
    // The snapshot is moved in, so the notice owns its texts and does not depend on this thread's
    // copies.
    GJobIdentification notice(std::move(snapshot));
    ASSERT_TRUE(notice.Start());
    // Wait comes before the comparison because the dialog script fills `shown` while the notice is
    // running.
    EXPECT_EQ(notice.Wait(), ticked);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Office", u"LPT1:", u"jsmith", u"Budget.xls", u"Room 4"}));
  }
}

}  // namespace
