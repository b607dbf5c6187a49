/*
 * Checks how a driver's font sets keep their file and state, and how the fonts in those files
 * reach the driver. GFontSetFiles holds a file name and a two-bit state for a set; GFontDataFile
 * opens a set's file and turns it into a font list; UpdateAddedFonts gathers such lists and brings
 * states and the mass storage switch into line with the files. The tests write built font data
 * files into the module's directory and name them to a set before reading. Settings changed by one
 * step stay in the driver for the next, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIDriverFixture.h"
#include "driver/GFontSetFiles.h"
#include "driver/fonts/GFontDataFile.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/values/TextConversion.h"
#include "ol/disk/OLBinaryFile.h"
#include "support/FontDataFileBuilder.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

using FontSetFilesTest = UIDriverTest;

class FontSets : public FontSetFilesTest {
 protected:
  void SetUp() override {
    // The base goes first: the factory and the printer used below come from it. The printer is
    // opened with full access because the tests change settings through the driver.
    FontSetFilesTest::SetUp();
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    factory_->GetModuleDirectory(directory_);
  }

  // Writes the bytes as a file of the module's directory and answers its full path.
  OLWString WriteModuleFile(const char16_t* name, const std::vector<uint8_t>& bytes) {
    const OLWString path = directory_ + u"\\" + name;
    OLCString narrow;
    // OLBinaryFile takes a narrow name, so the path must convert; a result of 0 means it did not.
    EXPECT_NE(WideToNarrow(path, narrow), 0);
    OLBinaryFile file(narrow.Data(), "wb");
    EXPECT_TRUE(file.WriteValues(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_TRUE(file.Close());
    return path;
  }

  // A path that cannot be converted counts as not existing.
  static bool Exists(const OLWString& path) {
    OLCString narrow;
    return WideToNarrow(path, narrow) != 0 && OLBinaryFile::FileExists(narrow.Data());
  }

  // Names a file to the sets without writing one, which is enough for tests that look at states
  // alone.
  void GiveFiles(std::initializer_list<int> sets) {
    for (int set : sets) ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, set, OLWString(u"FONTS.KZD")));
  }

  // States go to consecutive sets: {1, 3, 2, 0} from 6 on gives set 6 state 1, set 7 state 3, set
  // 8 state 2 and set 9 state 0.
  void SetStates(const std::vector<uint32_t>& states, int first) {
    for (size_t i = 0; i < states.size(); ++i) {
      (void)GFontSetFiles::SetFontSetState(*driver_, first + static_cast<int>(i), states[i]);
    }
  }

  std::unique_ptr<GNTUIDriver> driver_;
  OLWString directory_;
};

TEST_F(FontSets, AStateReplacesOnlyItsSetsTwoBits) {
  ASSERT_TRUE(GFontSetFiles::SetDisabledMSDs(*driver_, 0x0000000F));
  EXPECT_EQ(GFontSetFiles::SetFontSetState(*driver_, 3, 2), 1);
  // Set n owns bits 2n and 2n + 1. State 2 for set 3 is 2 << 6 = 0x80, which joins the 0x0F
  // already there; set 1, in bits 2 and 3, still reads 3.
  EXPECT_EQ(GFontSetFiles::GetDisabledMSDs(*driver_), 0x0000008Fu);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 3), 2u);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 1), 3u);
}

TEST_F(FontSets, AFreeSetIsOneWithoutAFileElseOneEmptyOrMarkedForRemoval) {
  GiveFiles({6, 7, 8, 9});
  SetStates({1, 3, 2, 0}, 6);
  // Set 8 (state 2, marked for removal) comes before set 9 (state 0, empty), and the lowest free
  // set wins.
  EXPECT_EQ(GFontSetFiles::FindFreeFontSet(*driver_, 6, 9), 8);
  SetStates({1, 3, 1, 3}, 6);
  // With none free the answer is one past the last set asked about, so callers must compare it
  // with their upper bound.
  EXPECT_EQ(GFontSetFiles::FindFreeFontSet(*driver_, 6, 9), 10);
  // Set 0 was given no file and is free whatever its state.
  EXPECT_EQ(GFontSetFiles::FindFreeFontSet(*driver_, 0, 9), 0);
}

TEST_F(FontSets, ADimmSetMarkedForRemovalDoesNotMakeMassStorageFontsUsable) {
  GiveFiles({7});
  SetStates({2}, 7);
  EXPECT_EQ(GFontSetFiles::UpdateMassStorageFonts(*driver_), 0);  // stays off
  EXPECT_FALSE(GFontSetFiles::IsMassStorageFontsEnabled(*driver_));
  SetStates({1}, 7);
  // The result tells whether the switch changed, not whether it is on: 1 when it turns on here, 0
  // when the same call is repeated below.
  EXPECT_EQ(GFontSetFiles::UpdateMassStorageFonts(*driver_), 1);
  EXPECT_TRUE(GFontSetFiles::IsMassStorageFontsEnabled(*driver_));
  EXPECT_EQ(GFontSetFiles::UpdateMassStorageFonts(*driver_), 0);
}

TEST_F(FontSets, RemovingASetsFileForgetsItAndDeletesItFromTheModulesDirectoryOnly) {
  const OLWString inDirectory = WriteModuleFile(u"DIMM1.KZD", {1, 2, 3});
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, 6, inDirectory));
  GFontSetFiles::RemoveFontSetFile(*driver_, 6, inDirectory);
  EXPECT_TRUE(GFontSetFiles::GetFontSetFile(*driver_, 6).IsEmpty());
  EXPECT_FALSE(Exists(inDirectory));

  // A name outside the module's directory, or climbing out of it, deletes nothing.
  const OLWString kept = WriteModuleFile(u"KEPT.KZD", {1});
  EXPECT_TRUE(Exists(kept));
  // This path begins with the module's directory but climbs out of it, so comparing the beginning
  // alone would not be enough to refuse it.
  GFontSetFiles::RemoveFontSetFile(*driver_, 7, directory_ + u"\\..\\3\\KEPT.KZD");
  EXPECT_TRUE(Exists(kept));
  // The file name matches one in the module's directory, but the directory differs, so the name
  // must not be cut down to its last part.
  GFontSetFiles::RemoveFontSetFile(*driver_, 7, OLWString(u"C:\\Other\\KEPT.KZD"));
  EXPECT_TRUE(Exists(kept));
  // A bare name is looked up in the module's directory. Set 7 was never given this file: the name
  // passed in decides what is deleted.
  GFontSetFiles::RemoveFontSetFile(*driver_, 7, OLWString(u"KEPT.KZD"));
  EXPECT_FALSE(Exists(kept));
}

// The top bit of formatAndHidden hides the font and the rest is its format, so 0x82 is format 2,
// hidden.
test::FontDataFont Font(const char* name, uint16_t weight, uint8_t formatAndHidden) {
  test::FontDataFont font;
  font.name = name;
  font.data = "\x1b(s1p12v0s0b4148T";
  font.symbolSets = {101, 5};
  font.weight = weight;
  font.formatAndHidden = formatAndHidden;
  return font;
}

// Expects user to point to a vector of strings. It answers 2 rather than 1 so that a sum of the
// answers can be told from a count of fonts.
int32_t CollectName(const char* name, const char*, const driver::FontDataEntry&, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(name);
  return 2;
}

TEST_F(FontSets, AFontDataFileBecomesTheSetsFontListAndItsFontsCanBeListed) {
  const auto bytes = test::BuildFontDataFile({Font("Univers", 400, 2), Font("Univers", 700, 2), Font("Hidden", 400, 0x82)},
                                             0x1234);
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, 8, WriteModuleFile(u"DIMM3.KZD", bytes)));

  GFontDataFile file(*driver_, 8);
  int32_t id = 0;
  ASSERT_NE(file.Open(id), nullptr);
  EXPECT_EQ(id, 428);
  std::unique_ptr<GDeviceFontList> list = file.ReadFontList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Id(), 428);
  // The list's tag is the stamp the file was built with; UpdateAddedFonts relies on stamps to see
  // whether a file is newer.
  EXPECT_EQ(list->Tag(), 0x1234u);
  // Three fonts went in; the hidden one is left out of the list.
  ASSERT_EQ(list->Count(), 2);
  GDeviceFontDescription second;
  ASSERT_TRUE(list->GetAt(1, second));
  EXPECT_EQ(second.Weight(), 700);
  EXPECT_EQ(second.StorageCode(), 4);

  std::vector<std::string> names;
  // Listing does include the hidden font, and the callback's answers are added up: 3 fonts times 2
  // is 6.
  EXPECT_EQ(file.EnumerateFonts(CollectName, &names), 6);
  EXPECT_EQ(names, (std::vector<std::string>{"Univers", "Univers -Bd", "Hidden"}));
}

TEST_F(FontSets, AFileThatIsMissingShortOrCutGivesNoFonts) {
  GFontDataFile none(*driver_, 9);
  int32_t id = 0;
  EXPECT_EQ(none.Open(id), nullptr);
  EXPECT_EQ(none.ReadFontList(), nullptr);
  // The null pointer is never used, as no font reaches the callback.
  EXPECT_EQ(none.EnumerateFonts(CollectName, nullptr), 0);

  std::vector<uint8_t> cut = test::BuildFontDataFile({Font("Univers", 400, 2)}, 1);
  cut[4] = static_cast<uint8_t>(cut.size() + 1);  // the header names a byte more than there is
  const std::vector<std::vector<uint8_t>> damaged = {cut, std::vector<uint8_t>(35, 0)};
  for (const auto& bytes : damaged) {
    ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, 9, WriteModuleFile(u"BAD.KZD", bytes)));
    GFontDataFile file(*driver_, 9);
    // Opening succeeds for a damaged file; the damage shows when its contents are read, which
    // gives no bytes, id 0 and stamp 0.
    ASSERT_NE(file.Open(id), nullptr);
    EXPECT_TRUE(file.ReadAll(id).empty());
    EXPECT_EQ(id, 0);
    EXPECT_EQ(file.ReadFontList(), nullptr);
    EXPECT_EQ(file.Stamp(), 0u);
  }
}

// Tells a missing list (-1) from one that is there but empty (0).
int32_t FontCountOf(GDeviceFontListComposite& added, int32_t id) {
  auto* list = dynamic_cast<GDeviceFontList*>(added.FindListById(id));
  return list == nullptr ? -1 : list->Count();
}

TEST_F(FontSets, AddedFontsFollowTheFontSetsFiles) {
  EXPECT_EQ(driver_->UpdateAddedFonts(), nullptr);  // no sets, no stored list

  const auto one = test::BuildFontDataFile({Font("Univers", 400, 2)}, 5);
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, 0, WriteModuleFile(u"ROM1.KZD", one)));
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, 6, WriteModuleFile(u"DIMM1.KZD", one)));
  std::unique_ptr<GDeviceFontListComposite> added = driver_->UpdateAddedFonts();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(FontCountOf(*added, 416), 1);
  EXPECT_EQ(FontCountOf(*added, 422), -1);  // a DIMM set without a state is not in use
  // Nobody set this state: the update turned it on because the set has a readable file.
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 0), 1u);
  EXPECT_TRUE(GFontSetFiles::IsMassStorageFontsEnabled(*driver_));

  // The stored list stays while the file's stamp is not newer, and is replaced when it is.
  const auto two = test::BuildFontDataFile({Font("Univers", 400, 2), Font("Univers", 700, 2)}, 5);
  (void)WriteModuleFile(u"ROM1.KZD", two);
  // The file now holds two fonts but still carries stamp 5, so the stored list with one font
  // stays.
  EXPECT_EQ(FontCountOf(*driver_->UpdateAddedFonts(), 416), 1);
  (void)WriteModuleFile(u"ROM1.KZD", test::BuildFontDataFile({Font("Univers", 400, 2), Font("Univers", 700, 2)}, 6));
  EXPECT_EQ(FontCountOf(*driver_->UpdateAddedFonts(), 416), 2);

  // A set whose file went is emptied and its list dropped; the switch follows.
  GFontSetFiles::RemoveFontSetFile(*driver_, 0, OLWString(u"ROM1.KZD"));
  (void)GFontSetFiles::SetFontSetState(*driver_, 0, 1);
  // Set 0 claims to be in use again but has no file, so the update has to correct its state to 0.
  added = driver_->UpdateAddedFonts();
  // An empty composite, not null as in the first call, since a stored list existed and was
  // dropped.
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Count(), 0);
  EXPECT_EQ(GFontSetFiles::GetFontSetState(*driver_, 0), 0u);
  EXPECT_FALSE(GFontSetFiles::IsMassStorageFontsEnabled(*driver_));
}

}  // namespace
}  // namespace winnt40test
