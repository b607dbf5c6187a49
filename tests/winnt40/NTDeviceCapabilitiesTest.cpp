/*
 * Asks a UI driver on the z410 model for its device capabilities and checks the raw bytes it
 * writes as well as the number it returns. Most tests change the driver's configuration, settings,
 * resource strings or forms first and then ask again, so the answers must follow the current
 * state. Output buffers are filled with 0xCC beforehand, which makes any entry that was not
 * written visible. The last test compares whole paper lists between two fresh drivers that differ
 * only in orientation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UIDriverFixture.h"
#include "driver/GApplicationFlags.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GFormToTrayDatabase.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/ResourceTable.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/FormCalls.h"
#include "platform/spooler/SpoolerFaults.h"
#include "platform/system/World.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTDeviceCapabilities.h"
#include "winnt40/GNTPaperList.h"

namespace winnt40test {
namespace {

// The answer -1 seen as a DWORD: the capability cannot be answered. It is distinct from 0, which
// an empty list gives.
constexpr DWORD kNone = 0xFFFFFFFF;

// Reads low byte first, so the bytes 00 01 give 256. There is no bounds check: at + 1 must lie
// inside the buffer.
uint16_t U16(const std::vector<BYTE>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The low half comes first, so an untouched entry reads as 0xCCCCCCCC.
uint32_t U32(const std::vector<BYTE>& bytes, size_t at) {
  return static_cast<uint32_t>(U16(bytes, at)) | (static_cast<uint32_t>(U16(bytes, at + 2)) << 16);
}

// The offset is in bytes but the count is in characters: offset 48 with count 8 reads bytes 48 to
// 63. Null characters are kept, so a test can check the terminator too.
std::u16string Characters(const std::vector<BYTE>& bytes, size_t at, size_t count) {
  std::u16string text;
  for (size_t i = 0; i < count; ++i) text += static_cast<char16_t>(U16(bytes, at + 2 * i));
  return text;
}

// Keeps the printer handle and the driver made on it. The helpers reach into the driver's live
// configuration, so what they change is seen by the next question, and they follow driver_ when a
// test replaces it.
class NTDeviceCapabilitiesTest : public UIDriverTest {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    UseModel("z410");
    admin_ = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
    driver_ = MakeDriver(admin_);
    ASSERT_NE(driver_, nullptr);
  }

  // The resource module the driver names, registered in process with these strings.
  void RegisterResources(const plat::ResourceTable::StringTable& strings) {
    // The module is registered under the path the driver itself gives, so the driver must exist
    // first.
    HMODULE module = plat::Current<plat::ModuleTable>().Register(driver_->GetResourceModulePath().Data(), {});
    ASSERT_NE(module, nullptr);
    plat::Current<plat::ResourceTable>().AddStrings(module, strings);
  }

  // Without an output buffer the return value alone is looked at: a count for the list
  // capabilities, the value itself for the others.
  DWORD Ask(WORD index, void* output = nullptr) {
    return driver_->DeviceCapabilities(admin_, nullptr, index, output, nullptr);
  }

  // The buffer's size is not passed on to the driver, so the caller must give enough bytes for
  // every entry expected. Tests ask for one entry more to see that nothing is written past the
  // last.
  std::vector<BYTE> AskInto(WORD index, size_t bytes, DWORD& answer) {
    std::vector<BYTE> output(bytes, 0xCC);
    answer = Ask(index, output.data());
    return output;
  }

  MPersistentObject* DefaultPhysicalSettings() {
    return driver_->GetConfiguration()->FindById(attr::kDefaultSettings)->FindById(attr::kPhysicalSettings);
  }

  // The list must be present: once a test has taken it out of the configuration, this may not be
  // called again.
  MPersistentObject& ResolutionList() { return *driver_->GetConfiguration()->FindById(attr::kResolutionList); }

  // The entry is handed over to the list it is added to; callers do not delete it.
  static GAttributeComposite* Resolution(int16_t x, int16_t y) {
    auto* entry = new GAttributeComposite(attr::kResolution);
    entry->Add(new GValueAttribute(x, attr::kResolutionX));
    entry->Add(new GValueAttribute(y, attr::kResolutionY));
    return entry;
  }

  HANDLE admin_ = nullptr;
  std::unique_ptr<GNTUIDriver> driver_;
};

TEST_F(NTDeviceCapabilitiesTest, ARepeatedResolutionIsReportedOnce) {
  ResolutionList().RemoveAll();
  ResolutionList().Add(Resolution(600, 600));
  ResolutionList().Add(Resolution(600, 600));
  ResolutionList().Add(Resolution(1200, 1200));
  DWORD answer = 0;
  // Each resolution takes 8 bytes, two 32-bit numbers, so 24 bytes hold three. The second entry,
  // at byte 8, must be 1200 and the third, at byte 16, must stay untouched.
  const std::vector<BYTE> out = AskInto(DC_ENUMRESOLUTIONS, 24, answer);
  ASSERT_EQ(answer, 2u);
  EXPECT_EQ(U32(out, 8), 1200u);
  EXPECT_EQ(U32(out, 16), 0xCCCCCCCCu);
}

TEST_F(NTDeviceCapabilitiesTest, AResolutionCodeStandsForBothAxesUnlessTheHostHidesCodes) {
  GAttributeComposite* coded = Resolution(300, 300);
  coded->Add(new GValueAttribute(-3, attr::kResolutionCode));
  ResolutionList().Add(coded);
  DWORD answer = 0;
  // The model already lists two resolutions, so the new one is the third and starts at byte 16.
  // Its code -3 replaces 300 on both axes.
  const std::vector<BYTE> out = AskInto(DC_ENUMRESOLUTIONS, 24, answer);
  ASSERT_EQ(answer, 3u);
  EXPECT_EQ(static_cast<int32_t>(U32(out, 16)), -3);
  EXPECT_EQ(static_cast<int32_t>(U32(out, 20)), -3);

  ResolutionList().RemoveAll();
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS), 0u);
  // The list is found before it is taken out, and the pointer then owns it until the test ends. An
  // empty list answered 0 just above; no list at all answers kNone.
  const std::unique_ptr<MPersistentObject> removed(driver_->GetConfiguration()->Remove(&ResolutionList()));
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS), kNone);
}

TEST_F(NTDeviceCapabilitiesTest, WithoutSpoolerFormsOnlyTheCustomSizeIsListed) {
  RegisterResources({{10120, u"Custom Size"}});
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::EnumForms, ERROR_NOT_ENOUGH_MEMORY, 100);
  DWORD answer = 0;
  // Four bytes are room for two paper numbers. Only the first is written, with 256, the number
  // Windows reserves for a user-defined size.
  const std::vector<BYTE> numbers = AskInto(DC_PAPERS, 4, answer);
  ASSERT_EQ(answer, 1u);
  EXPECT_EQ(U16(numbers, 0), 256);
  EXPECT_EQ(U16(numbers, 2), 0xCCCC);
  // A paper name takes 64 characters of two bytes, hence 128. "Custom Size" has 11 characters, and
  // the twelfth read is its terminator.
  const std::vector<BYTE> names = AskInto(DC_PAPERNAMES, 128, answer);
  EXPECT_EQ(Characters(names, 0, 12), std::u16string(u"Custom Size") + u'\0');
  const std::vector<BYTE> sizes = AskInto(DC_PAPERSIZE, 8, answer);
  EXPECT_EQ(U32(sizes, 0), 0u);  // the model's settings hold no custom paper size
}

TEST_F(NTDeviceCapabilitiesTest, ScalingFromLargePaperListsFormsLargerThanTheDevice) {
  // Form sizes are in thousandths of a millimetre, so the poster is 400 by 600 mm, beyond the
  // model's largest paper of 215.9 by 355.6 mm.
  FORM_INFO_1W poster{FORM_USER, const_cast<LPWSTR>(u"Poster"), {400000, 600000}, {0, 0, 400000, 600000}};
  ASSERT_TRUE(AddFormW(admin_, 1, reinterpret_cast<BYTE*>(&poster)));
  // A form's paper number is its place in the spooler's list, counted from 1. The poster was added
  // last, so its number equals the count.
  const uint16_t posterNumber = static_cast<uint16_t>(driver_->EnumForms().Count());
  auto listed = [&] {
    const DWORD count = Ask(DC_PAPERS);
    std::vector<BYTE> numbers(2 * count);
    (void)Ask(DC_PAPERS, numbers.data());
    std::vector<uint16_t> papers;
    for (DWORD i = 0; i < count; ++i) papers.push_back(U16(numbers, 2 * i));
    return std::find(papers.begin(), papers.end(), posterNumber) != papers.end();
  };
  EXPECT_FALSE(listed());
  // The same driver is asked before and after this change, so the paper list has to be worked out
  // from the current settings.
  ASSERT_TRUE(AttributeAccess::SetValue(driver_->GetDefaultSettings(), attr::kScaleFromLargePaper, 1));
  EXPECT_TRUE(listed());
}

TEST_F(NTDeviceCapabilitiesTest, SourceNamesAreABlankAndTwentyThreeCharacters) {
  RegisterResources({{1201, u"Multipurpose tray for heavy stock"}, {1202, u"Tray 2"}});
  DWORD answer = 0;
  // A source name takes 24 characters, or 48 bytes. The blank and 23 characters of the first name
  // fill its entry and leave no room for a terminator, while " Tray 2" ends with one. The buffer's
  // third entry, at byte 96, stays as it was.
  const std::vector<BYTE> names = AskInto(DC_BINNAMES, 3 * 48, answer);
  ASSERT_EQ(answer, 2u);
  EXPECT_EQ(Characters(names, 0, 24), u" Multipurpose tray for h") << "no terminator";
  EXPECT_EQ(Characters(names, 48, 8), std::u16string(u" Tray 2") + u'\0');
  EXPECT_EQ(U16(names, 96), 0xCCCC);
  EXPECT_EQ(Ask(DC_BINNAMES), 2u) << "no output: the count, nothing written";
}

// No resource strings are registered here. The names come from them, but the source numbers do
// not, so DC_BINS still answers 2.
TEST_F(NTDeviceCapabilitiesTest, BinNamesNeedTheResourceModule) {
  EXPECT_EQ(Ask(DC_BINNAMES), kNone);
  EXPECT_EQ(Ask(DC_BINS), 2u);
}

TEST_F(NTDeviceCapabilitiesTest, TrayAssignmentsOfferOneFormSource) {
  // The table has no string for "Form Select", so that name, expected below, does not come from
  // these resources.
  RegisterResources({{1201, u"Tray 1"}});
  GFormToTrayDatabase table(attr::kFormToTrayTable);  // in place of the model's empty table
  table.Assign(9, 3, 0);
  ASSERT_TRUE(DefaultPhysicalSettings()->ReplaceById(attr::kFormToTrayTable, &table));
  DWORD answer = 0;
  const std::vector<BYTE> bins = AskInto(DC_BINS, 4, answer);
  ASSERT_EQ(answer, 1u);
  EXPECT_EQ(U16(bins, 0), DMBIN_FORMSOURCE);
  const std::vector<BYTE> names = AskInto(DC_BINNAMES, 48, answer);
  EXPECT_EQ(Characters(names, 0, 12), std::u16string(u"Form Select") + u'\0');
}

TEST_F(NTDeviceCapabilitiesTest, HostFlagsHideThePrivatePartAndResolutionCodes) {
  EXPECT_EQ(Ask(DC_EXTRA), 952u);
  GApplicationFlags::Set(GNTDriver::kPublicOnlyFlags | GNTDeviceCapabilities::kNoResolutionCodes);
  // The driver is made again after the flags are set, and the resolution added below goes into
  // this new driver's configuration.
  driver_ = MakeDriver(admin_);
  ASSERT_NE(driver_, nullptr);
  EXPECT_EQ(Ask(DC_EXTRA), 0u);
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS), 2u) << "no entry has a code";
  GAttributeComposite* coded = Resolution(300, 300);
  coded->Add(new GValueAttribute(-3, attr::kResolutionCode));
  ResolutionList().Add(coded);
  // With codes hidden, a single coded entry makes the whole question fail; the two plain
  // resolutions are not reported without it.
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS), kNone);
}

TEST_F(NTDeviceCapabilitiesTest, ExtentsAreTheSmallestAndLargestPaperInTenthsOfAMillimetre) {
  // The height is in the high word and the width in the low one: 1270 and 762 mean 127 by 76.2 mm,
  // or 5 by 3 inches. The largest, 3556 and 2159, is 14 by 8.5 inches.
  EXPECT_EQ(Ask(DC_MINEXTENT), (1270u << 16) | 762u);
  EXPECT_EQ(Ask(DC_MAXEXTENT), (3556u << 16) | 2159u);
  driver_->GetConfiguration()->FindById(attr::kMediaPool)->RemoveAll();
  EXPECT_EQ(Ask(DC_MINEXTENT), 0u);
}


// The papers a document may use, as the device capabilities list them (numbers, names,
// sizes and the extents), asked of a fresh driver whose DEVMODE has the orientation given.
std::vector<std::vector<BYTE>> PaperListsIn(GNTUIDriver& driver, int16_t orientation) {
  // Called with null first so that the handler has a DEVMODE whose orientation the next line can
  // write.
  EXPECT_EQ(driver.SetDevMode(nullptr), 1);
  driver.GetDevModeHandler()->GetDevMode()->dmOrientation = orientation;
  // Makes sure the orientation really reached the driver; otherwise the comparison could pass by
  // setting portrait against portrait.
  EXPECT_EQ(driver.HandlerPlacement().rotation, orientation == DMORIENT_LANDSCAPE ? 90 : 0);
  GNTPaperList papers;
  GNTDeviceCapabilities capabilities(driver, papers);
  const DWORD count = capabilities.Answer(DC_PAPERS, nullptr);
  // Two bytes for a number, 128 for a name and 8 for a size, per paper. The vectors start zeroed,
  // so bytes left unwritten are equal in both runs.
  std::vector<std::vector<BYTE>> lists{std::vector<BYTE>(2 * count), std::vector<BYTE>(128 * count),
                                       std::vector<BYTE>(8 * count)};
  EXPECT_EQ(capabilities.Answer(DC_PAPERS, lists[0].data()), count);
  EXPECT_EQ(capabilities.Answer(DC_PAPERNAMES, lists[1].data()), count);
  EXPECT_EQ(capabilities.Answer(DC_PAPERSIZE, lists[2].data()), count);
  for (const WORD extent : {WORD{DC_MINEXTENT}, WORD{DC_MAXEXTENT}}) {
    const DWORD value = capabilities.Answer(extent, nullptr);
    // The extent is split into four bytes, lowest first, so that it can be compared along with the
    // lists.
    lists.push_back({BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)});
  }
  return lists;
}

// Papers are measured upright whatever the document's orientation (the model's pool holds
// every size turned as well): a landscape document is offered the papers of a portrait one.
TEST_F(NTDeviceCapabilitiesTest, ALandscapeDocumentIsOfferedThePapersOfAPortraitOne) {
  const std::vector<std::vector<BYTE>> portrait = PaperListsIn(*MakeDriver(admin_), DMORIENT_PORTRAIT);
  // Numbers take two bytes each, so more than five papers must be listed. Without this check two
  // empty lists would count as equal.
  ASSERT_GT(portrait[0].size(), 2u * 5) << "the model's sizes are listed";
  EXPECT_EQ(PaperListsIn(*MakeDriver(admin_), DMORIENT_LANDSCAPE), portrait);
}

}  // namespace
}  // namespace winnt40test
