// Output bins, stapling and the physical accessory texts.

#include <gtest/gtest.h>

#include "DMCFeatureCases.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GPaperHandlingDevice.h"
#include "settings/admin/GDMCAccessoryTextFeature.h"
#include "settings/admin/GDMCOutputBinFeature.h"
#include "settings/admin/GDMCStaplerChoiceFeature.h"
#include "settings/admin/GDMCStaplingFeature.h"
#include "settings/devmode/GSettingsLookup.h"

namespace dmctest {
namespace {

// Both constants fill the second column of the pool rows below, which tells an input device from
// an output device.
constexpr int32_t kIn = GPaperHandlingDevice::kInputDevice;
constexpr int32_t kOut = GPaperHandlingDevice::kOutputDevice;

// The helpers work on the fixture's current `tree`, so they keep working after a test replaces it
// with a fresh one.
class DMCOutputFeatureTest : public DMCFeatureTest {
 protected:
  // Returns a factory instead of a handler, because the handler needs the library that is passed
  // in when the factory is called. The lambda holds `this` and hands out the address of `driver`,
  // so it must not outlive the fixture.
  template <class Handler>
  MakeHandler WithDriver() {
    return [this](GDMCLibrary& library) { return std::make_unique<Handler>(library, &driver); };
  }
  // An absent attribute gives "(none)", which keeps it apart from an attribute that is there with
  // an empty text. Several tests expect exactly the empty text.
  std::string Text(int32_t id) {
    const GStringAttribute* text = AttributeAccess::Find<GStringAttribute>(tree.get(), id);
    return text == nullptr ? "(none)" : std::string(text->Value().Data(), text->Value().Length());
  }
  // The result of the lookup is used without a check, so the tree must already hold the accessory
  // text.
  void SetAccessory(const char* text) {
    AttributeAccess::Find<GStringAttribute>(tree.get(), attr::kAccessoryOutputBins)->SetValue(text);
  }
  // Counts the entries below the locked-features node. That node must exist in the tree even when
  // nothing is locked.
  size_t Locks() { return GSettingsLookup::Children(*tree->FindById(attr::kLockedFeatures)).size(); }
};

// Import and export are checked in one pass: the word and the accessory text together pick a bin
// number, and the export must find the same word again from that number and accessory. "Stacker"
// becomes 15 with N6201 and 4 with M5102, and 13 when the text matches no known accessory.
TEST_F(DMCOutputFeatureTest, StackerWordsPickTheBinOfTheInstalledAccessory) {
  struct Case {
    const char* word;
    const char* accessory;
    int32_t result;
    int16_t bin;
    const char* exported;
  };
  const Case cases[] = {
      {"Stacker", "N6201", 1, 15, "Stacker"},
      {"Stacker", "M5102", 1, 4, "Stacker"},
      {"Stacker", "", 1, 13, "Stacker"},
      {"Stacker", "n6201", 1, 13, "Stacker"},  // part numbers compare exactly
      {"Stacker-Stapled", "M5103", 1, 9, "Stacker-Stapled"},
      {"Stacker-Stapled", "M5101", 1, 3, "Stacker-Stapled"},
      {"Stacker-Stapled", "N6201", 1, 14, "Stacker-Stapled"},
      {"Booklet", "M5103", 1, 10, "Booklet"},
      {"Stacker ", "N6201", 0, 6, "6"},  // refused: the bin stays, nothing is recorded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " with " + c.accessory);
    // Every row needs a new tree and an empty change list, because a lock or a recorded bin left
    // by the row before would be counted again.
    tree = MakeSettingsTree();
    changes.RemoveAll();
    SetAccessory(c.accessory);
    // No accepted row ends at bin 6, so a 6 after the import proves that the word was refused.
    SetValue(attr::kOutputBin, 6);
    EXPECT_EQ(Import(Of<GDMCOutputBinFeature>(),
                     std::string("printing/OutputBin=") + c.word + "\nprinting/OutputBin#lock=TRUE\n"),
              c.result);
    EXPECT_EQ(Value(attr::kOutputBin), c.bin);
    // -32768 stands for "no record of this id". It lies outside the bins used here, so it can't be
    // mistaken for a recorded one.
    EXPECT_EQ(Recorded(attr::kOutputBin), c.result == 1 ? c.bin : -32768);
    EXPECT_EQ(Locks(), c.result == 1 ? 1u : 0u) << "only an applied word is locked";
    std::string exported;
    // The export runs on what the import left behind. In the refused row that is bin 6 with N6201,
    // which has no word, so the result is 0 and the text is empty.
    EXPECT_EQ(Export(Of<GDMCOutputBinFeature>(), exported), c.result);
    EXPECT_EQ(exported, c.result == 1 ? std::string("printing/OutputBin=") + c.exported + "\n" : "");
  }
}

// The same word leads to different numbers depending on the accessory: "2parallel" is 9 with M5103
// but 3 with an empty accessory text. "Stitching" sets the stapler kind to 1 and leaves the
// stapling number alone.
TEST_F(DMCOutputFeatureTest, StaplingWordsFollowTheStaplerAccessoryAndStitchingIsAKind) {
  struct Case {
    const char* word;
    const char* accessory;
    int32_t result;
    int16_t stapling;
    int16_t kind;
  };
  const Case cases[] = {
      {"2parallel", "M5103", 1, 9, 0}, {"2parallel", "", 1, 3, 0}, {"1parallel", "M5103", 1, 8, 0},
      {"1diagonal", "M5103", 1, 2, 0}, {"Stitching", "", 1, 5, 1},  {"Staple", "M5103", 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " with " + c.accessory);
    tree = MakeSettingsTree();
    changes.RemoveAll();
    SetAccessory(c.accessory);
    // The start value 5 differs from every number a stapling word stores here. It therefore shows
    // both that "Staple" was refused and that "Stitching" did not touch the stapling.
    SetValue(attr::kStapling, 5);
    EXPECT_EQ(Import(Of<GDMCStaplingFeature>(), std::string("printing/StaplerChoice/Stapling=") + c.word + "\n"),
              c.result);
    EXPECT_EQ(Value(attr::kStapling), c.stapling);
    EXPECT_EQ(Value(attr::kStaplerKind), c.kind);
    // Comparing the count with the result works because an accepted word records one change,
    // either the stapling or the kind, and a refused one records none.
    EXPECT_EQ(changes.Count(), c.result);
  }
  // Without the word, a stapler that is on staples once.
  tree = MakeSettingsTree();
  changes.RemoveAll();
  SetValue(attr::kStaplerChoice, 1);
  EXPECT_EQ(Import(Of<GDMCStaplingFeature>(), "printing/StaplerChoice=TRUE\n"), 1);
  EXPECT_EQ(Value(attr::kStapling), 1);
  EXPECT_EQ(Recorded(attr::kStapling), 1);
  // The attribute and the config line are switched off together; the import then has nothing to
  // apply and returns 0.
  SetValue(attr::kStaplerChoice, 0);
  EXPECT_EQ(Import(Of<GDMCStaplingFeature>(), "printing/StaplerChoice=FALSE\n"), 0);
}

// The kind is looked at before the stapling number: 7 exports as "Stitching" with kind 1 and as
// "None" with kind 0. Number 6 has no word and exports nothing. No accessory is set, yet 9 still
// finds "2parallel".
TEST_F(DMCOutputFeatureTest, StaplingExportsItsFirstWordOrTheStitcher) {
  struct Case {
    int16_t stapling;
    int16_t kind;
    int32_t result;
    const char* exported;
  };
  const Case cases[] = {
      {9, 0, 1, "printing/StaplerChoice/Stapling=2parallel\n"},
      {1, 0, 1, "printing/StaplerChoice/Stapling=1parallel\n"},
      {7, 1, 1, "printing/StaplerChoice=TRUE\nprinting/StaplerChoice/Stapling=Stitching\n"},
      {7, 0, 1, "printing/StaplerChoice/Stapling=None\n"},
      {6, 0, 0, ""},
  };
  // One tree serves all rows, which is sound because each row sets both attributes the export
  // depends on.
  for (const Case& c : cases) {
    SetValue(attr::kStapling, c.stapling);
    SetValue(attr::kStaplerKind, c.kind);
    std::string exported;
    EXPECT_EQ(Export(Of<GDMCStaplingFeature>(), exported), c.result) << c.stapling;
    EXPECT_EQ(exported, c.exported) << c.stapling;
  }
}

TEST_F(DMCOutputFeatureTest, TheStaplerChoiceGivesWayToAStitcherAndBringsTheStapling) {
  EXPECT_EQ(Import(Of<GDMCStaplerChoiceFeature>(), "printing/StaplerChoice=TRUE\n"), 0);
  EXPECT_EQ(Calls(), "") << "no output accessory: nothing is asked";

  // The import above returned before any library call; this flag is what opens the feature.
  SetValue(attr::kOutputAccessoryInstalled, 1);
  EXPECT_EQ(Import(Of<GDMCStaplerChoiceFeature>(),
                   "printing/StaplerChoice=TRUE\nprinting/StaplerChoice/Stapling=Stitching\n"),
            1)
      << "the stitcher below the choice is a change";
  // The config says TRUE, but the choice stays 0 because the stitcher replaces it. The change list
  // confirms this by holding the kind alone.
  EXPECT_EQ(Value(attr::kStaplerChoice), 0);
  EXPECT_EQ(Value(attr::kStaplerKind), 1);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kStaplerKind}));

  // The tree is kept and only the records are cleared, so the list checked next belongs to the
  // second import. Its word "3parallel" is stored as stapling 4.
  changes.RemoveAll();
  EXPECT_EQ(Import(Of<GDMCStaplerChoiceFeature>(),
                   "printing/StaplerChoice=TRUE\nprinting/StaplerChoice/Stapling=3parallel\n"),
            1);
  EXPECT_EQ(Value(attr::kStaplerChoice), 1);
  EXPECT_EQ(Value(attr::kStapling), 4);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kStaplerChoice, attr::kStapling}));

  std::string exported;
  EXPECT_EQ(Export(Of<GDMCStaplerChoiceFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/StaplerChoice=TRUE\nprinting/StaplerChoice/Stapling=3parallel\n");
}

// Import has two effects here: it stores the text in the settings tree, and it marks the device of
// that name in the driver's bin pool.
TEST_F(DMCOutputFeatureTest, AccessoryTextsAreStoredAndTheirDevicesMarkedInstalled) {
  // The last two numbers of a row say whether the device is optional and whether it is installed.
  // M5103 is listed twice on purpose, to show that marking stops at the first match.
  driver.SetConfiguration(MakePoolConfiguration({
      {"M5103", kOut, 1, 0, {}},
      {"Tray3_500", kIn, 1, 0, {{"Tray 3", 3}}},
      {"M5103", kOut, 1, 0, {}},
  }));
  EXPECT_EQ(Import(WithDriver<GDMCAccessoryOutputBinsFeature>(), "physical/AccessoryOutputBins=M5103\n"), 1);
  EXPECT_EQ(Text(attr::kAccessoryOutputBins), "M5103");
  EXPECT_EQ(Value(attr::kOutputAccessoryInstalled), 1);
  EXPECT_EQ(Value(attr::kStaplerAccessoryInstalled), 1);
  EXPECT_EQ(Import(WithDriver<GDMCOptionalPaperSourcesFeature>(), "physical/OptionalPaperSources=Tray3_500\n"), 1);
  EXPECT_EQ(Text(attr::kOptionalPaperSources), "Tray3_500");
  // Accessory texts describe the device, and storing them adds nothing to the change list.
  EXPECT_EQ(changes.Count(), 0);
  std::vector<int32_t> installed;
  // The cast is unchecked, so the pool must contain nothing but paper handling devices.
  for (MPersistentObject* child : GSettingsLookup::Children(*driver.GetBinPool())) {
    installed.push_back(static_cast<GPaperHandlingDevice*>(child)->IsInstalled());
  }
  EXPECT_EQ(installed, (std::vector<int32_t>{1, 1, 0})) << "the first device of the name";

  // "None" words store the empty text and mark nothing back as not installed.
  EXPECT_EQ(Import(WithDriver<GDMCAccessoryOutputBinsFeature>(), "physical/AccessoryOutputBins=NotInstalled\n"), 1);
  EXPECT_EQ(Text(attr::kAccessoryOutputBins), "");
  EXPECT_EQ(Value(attr::kOutputAccessoryInstalled), 1);
  EXPECT_EQ(Import(WithDriver<GDMCOptionalPaperSourcesFeature>(), "physical/OptionalPaperSources=None\n"), 1);
  EXPECT_EQ(Text(attr::kOptionalPaperSources), "");
  // A mailbox is an output accessory without a stapler; without a pool nothing is marked.
  tree = MakeSettingsTree();
  driver.SetConfiguration(new GAttributeComposite(0));
  EXPECT_EQ(Import(WithDriver<GDMCAccessoryOutputBinsFeature>(), "physical/AccessoryOutputBins=N6202\n"), 1);
  EXPECT_EQ(Value(attr::kOutputAccessoryInstalled), 1);
  EXPECT_EQ(Value(attr::kStaplerAccessoryInstalled), 0);
}

// A fresh tree has empty texts, and each feature has its own word for that: "NotInstalled" for
// output bins, "None" for paper sources. `exported` is reused between calls, so the comparisons
// rely on Export replacing its content.
TEST_F(DMCOutputFeatureTest, AccessoryTextsExportTheirNameOrTheNoneWord) {
  std::string exported;
  EXPECT_EQ(Export(WithDriver<GDMCAccessoryOutputBinsFeature>(), exported), 1);
  EXPECT_EQ(exported, "physical/AccessoryOutputBins=NotInstalled\n");
  EXPECT_EQ(Export(WithDriver<GDMCOptionalPaperSourcesFeature>(), exported), 1);
  EXPECT_EQ(exported, "physical/OptionalPaperSources=None\n");
  SetAccessory("M5101");
  EXPECT_EQ(Export(WithDriver<GDMCAccessoryOutputBinsFeature>(), exported), 1);
  EXPECT_EQ(exported, "physical/AccessoryOutputBins=M5101\n");
  // A text longer than the library's buffer is cut to 127 characters.
  SetAccessory(std::string(200, 'x').c_str());
  EXPECT_EQ(Export(WithDriver<GDMCAccessoryOutputBinsFeature>(), exported), 1);
  EXPECT_EQ(exported, "physical/AccessoryOutputBins=" + std::string(127, 'x') + "\n");
}

// With these modules the conversion fails, and the import must stop before it writes anything.
// M5103 would otherwise replace the M5102 text and set the stapler flag, as the import test above
// shows.
TEST_F(DMCOutputFeatureTest, ALibraryThatCannotConvertTextLeavesTheAccessoryAsItWas) {
  MountModules("partial");
  SetAccessory("M5102");
  EXPECT_EQ(Import(WithDriver<GDMCAccessoryOutputBinsFeature>(), "physical/AccessoryOutputBins=M5103\n"), 0);
  EXPECT_EQ(Text(attr::kAccessoryOutputBins), "M5102");
  EXPECT_EQ(Value(attr::kStaplerAccessoryInstalled), 0);
}

}  // namespace
}  // namespace dmctest
