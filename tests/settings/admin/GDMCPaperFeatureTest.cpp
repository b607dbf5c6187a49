// Duplex, paper size, paper source, media type, different first page and grey printing.

#include <gtest/gtest.h>

#include "DMCFeatureCases.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "settings/admin/GDMCBackCoverChoiceFeature.h"
#include "settings/admin/GDMCDuplexFeature.h"
#include "settings/admin/GDMCFitToOtherSizeChoiceFeature.h"
#include "settings/admin/GDMCInputBinFeature.h"
#include "settings/admin/GDMCKZAutoDuplexScalingFeature.h"
#include "settings/admin/GDMCMediaTypeFeature.h"
#include "settings/admin/GDMCPaperSizeFeature.h"
#include "settings/admin/GDMCPrintColorAsGrayFeature.h"
#include "settings/admin/GDMCUseDiffFirstPageChoiceFeature.h"
#include "settings/devmode/GSettingsLookup.h"

namespace dmctest {
namespace {

// These give the device kind in the pool rows; paper source words are looked up on input devices
// alone.
constexpr int32_t kPaperIn = GPaperHandlingDevice::kInputDevice;
constexpr int32_t kPaperOut = GPaperHandlingDevice::kOutputDevice;

// Tests here mix features that need the driver with features that need just the library, so both
// `WithDriver` and `Of` appear, sometimes on the same config.
class DMCPaperFeatureTest : public DMCFeatureTest {
 protected:
  // Extra arguments are captured by value and passed to the constructor after the driver, so the
  // factory can run after this call has returned. With no arguments the pack is empty and the
  // handler gets the library and the driver.
  template <class Handler, class... Mode>
  MakeHandler WithDriver(Mode... mode) {
    return [this, mode...](GDMCLibrary& library) { return std::make_unique<Handler>(library, &driver, mode...); };
  }
  std::string Text(int32_t id) {
    const GStringAttribute* text = AttributeAccess::Find<GStringAttribute>(tree.get(), id);
    return text == nullptr ? "(none)" : std::string(text->Value().Data(), text->Value().Length());
  }
  void SetText(int32_t id, const char* text) {
    AttributeAccess::Find<GStringAttribute>(tree.get(), id)->SetValue(text);
  }
  // Counts all locks in the tree, whichever feature set them, so a test that imports two features
  // sees the sum.
  size_t Locks() { return GSettingsLookup::Children(*tree->FindById(attr::kLockedFeatures)).size(); }
};

// Turning duplex on also sets the page order, the automatic scaling and the symmetrical margins,
// and records all four in that order. Turning it off records the duplex value alone.
TEST_F(DMCPaperFeatureTest, DuplexTakesTheEdgeBelowTrueAndPrintsBackToFront) {
  struct Case {
    const char* config;
    int16_t duplex;
    int32_t result;
    std::vector<int32_t> recorded;
  };
  // A missing edge and a wrong edge are treated differently: without the line duplex becomes 2,
  // while "Sideways" refuses the whole import and leaves 5. The blank after TRUE in the fourth row
  // is enough to refuse the word.
  const Case cases[] = {
      {"printing/Duplex=TRUE\nprinting/Duplex/DuplexEdge=ShortEdge\n", 1, 1,
       {attr::kDuplex, attr::kPageOrder, attr::kKZAutoDuplexScaling, attr::kKZSymmetricalMargins}},
      // Without the edge the duplex is long-edge, and the import says it changed something.
      {"printing/Duplex=TRUE\n", 2, 1,
       {attr::kDuplex, attr::kPageOrder, attr::kKZAutoDuplexScaling, attr::kKZSymmetricalMargins}},
      {"printing/Duplex=FALSE\n", 0, 1, {attr::kDuplex}},
      {"printing/Duplex=TRUE \n", 5, 0, {}},
      {"printing/Duplex=TRUE\nprinting/Duplex/DuplexEdge=Sideways\n", 5, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    tree = MakeSettingsTree();
    changes.RemoveAll();
    // Without a duplex unit the import would return 0 before reading the config, and every row
    // would look refused.
    SetValue(attr::kDuplexUnit, 1);
    SetValue(attr::kDuplex, 5);
    EXPECT_EQ(Import(Of<GDMCDuplexFeature>(), c.config), c.result);
    EXPECT_EQ(Value(attr::kDuplex), c.duplex);
    EXPECT_EQ(RecordedIds(), c.recorded);
    // More than one record means two-sided printing was turned on, and that is when the page order
    // becomes 1. The FALSE row has one record and keeps 0.
    EXPECT_EQ(Value(attr::kPageOrder), c.recorded.size() > 1 ? 1 : 0);
  }
}

TEST_F(DMCPaperFeatureTest, DuplexNeedsADuplexUnitOrManualDuplexAndCanBeLocked) {
  EXPECT_EQ(Import(Of<GDMCDuplexFeature>(), "printing/Duplex=FALSE\nprinting/Duplex#lock=TRUE\n"), 0);
  EXPECT_EQ(Calls(), "") << "no library call without a way to print both sides";

  // Manual duplex alone is enough to let the import through; the duplex unit stays unset in this
  // test.
  SetValue(attr::kManualDuplex, 3);
  // Starting from 1 makes the FALSE visible as a change to 0.
  SetValue(attr::kDuplex, 1);
  // The lock is accepted in lower case here, whereas the duplex test's values are written in upper
  // case.
  EXPECT_EQ(Import(Of<GDMCDuplexFeature>(), "printing/Duplex=FALSE\nprinting/Duplex#lock=true\n"), 1);
  EXPECT_EQ(Value(attr::kDuplex), 0);
  EXPECT_EQ(Locks(), 1u);
  EXPECT_EQ(Value(attr::kPageOrder), 0) << "single-sided pages keep their order";
}

// Export does not ask for a duplex unit, unlike import: the unit is never set here and the lines
// are still written.
TEST_F(DMCPaperFeatureTest, DuplexExportsTrueWithItsEdgeAndTheScaling) {
  std::string exported;
  SetValue(attr::kDuplex, 2);
  EXPECT_EQ(Export(Of<GDMCDuplexFeature>(), exported), 1);
  EXPECT_EQ(exported,
            "printing/Duplex=TRUE\nprinting/Duplex/DuplexEdge=LongEdge\nprinting/Duplex/KZAutoDuplexScaling=FALSE\n");
  // Duplex 0 writes no edge line, but the scaling line is independent of it and still appears, now
  // with TRUE.
  SetValue(attr::kDuplex, 0);
  SetValue(attr::kKZAutoDuplexScaling, 1);
  EXPECT_EQ(Export(Of<GDMCDuplexFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/Duplex=FALSE\nprinting/Duplex/KZAutoDuplexScaling=TRUE\n");
  // 7 has no word for either setting, so both lines drop out and the result becomes 0. With a
  // valid scaling value the export would still have something to write.
  SetValue(attr::kDuplex, 7);
  SetValue(attr::kKZAutoDuplexScaling, 7);
  EXPECT_EQ(Export(Of<GDMCDuplexFeature>(), exported), 0);
  EXPECT_EQ(exported, "");
}

// The scaling follows the duplex word unless its own line says otherwise: TRUE alone gives 1, TRUE
// with an explicit FALSE below it gives 0. The margins take the same value as the scaling in each
// row.
TEST_F(DMCPaperFeatureTest, AutomaticDuplexScalingFollowsTheDuplexWord) {
  struct Case {
    const char* config;
    int16_t scaling;
    int16_t margins;
  };
  const Case cases[] = {
      {"printing/Duplex=TRUE\n", 1, 1},
      {"printing/Duplex=TRUE\nprinting/Duplex/KZAutoDuplexScaling=FALSE\n", 0, 0},
      {"printing/Duplex=FALSE\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    tree = MakeSettingsTree();
    SetValue(attr::kDuplexUnit, 1);
    // 5 is no valid outcome, so a 0 in the last two rows must have been written by the import.
    SetValue(attr::kKZAutoDuplexScaling, 5);
    EXPECT_EQ(Import(Of<GDMCKZAutoDuplexScalingFeature>(), c.config), 1);
    EXPECT_EQ(Value(attr::kKZAutoDuplexScaling), c.scaling);
    EXPECT_EQ(Value(attr::kKZSymmetricalMargins), c.margins);
  }
}

// A word is first turned into a code by the table, and that code is then passed through the
// driver, which may replace it by its own code for the same paper.
TEST_F(DMCPaperFeatureTest, PaperSizesPassThroughTheDriversPaperNumbers) {
  struct Case {
    const char* word;
    int16_t code;
  };
  // Without paper mappings the driver converts nothing and the table's code is stored.
  for (const Case& c : {Case{"B5ISO", 56}, Case{"B5", 56}, Case{"OfukuHagaki", 72}, Case{"A4", 23}}) {
    changes.RemoveAll();
    EXPECT_EQ(Import(WithDriver<GDMCPaperSizeFeature>(), std::string("printing/PaperSize=") + c.word + "\n"), 1);
    EXPECT_EQ(Value(attr::kPaperSize), c.code) << c.word;
    // Besides the size itself, the import records a marker that a paper size was imported.
    EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kPaperSize, attr::kPaperSizeImported}));
  }
  // Two codes of one paper number: the driver's code of that paper is stored.
  auto* mappings = new GResourceMappingList();
  // Both mappings carry paper number 13, with the codes 40 and 56. The table gives 56 for "B5", 56
  // leads to number 13, and number 13 leads to the first mapping, so 40 is stored. Swapping the
  // two mappings would change the result.
  ASSERT_TRUE(mappings->AddUnique(new GResourceMapping(1, 13, 40, 0)));
  ASSERT_TRUE(mappings->AddUnique(new GResourceMapping(2, 13, 56, 0)));
  driver.SetPaperMappings(mappings);
  EXPECT_EQ(Import(WithDriver<GDMCPaperSizeFeature>(), "printing/PaperSize=B5\n"), 1);
  EXPECT_EQ(Value(attr::kPaperSize), 40);

  // Words compare exactly, so "b5" is refused. The 40 from the import before must survive and the
  // change list must stay empty.
  changes.RemoveAll();
  EXPECT_EQ(Import(WithDriver<GDMCPaperSizeFeature>(), "printing/PaperSize=b5\n"), 0);
  EXPECT_EQ(Value(attr::kPaperSize), 40);
  EXPECT_EQ(changes.Count(), 0);
}

// Several words may share a code, and the export then uses the first: 56 was also reached from
// "B5ISO" but comes back as "B5".
TEST_F(DMCPaperFeatureTest, PaperSizesExportTheirFirstWordAndFormsTheirStandardSize) {
  struct Case {
    int16_t code;
    int32_t result;
    const char* exported;
  };
  // The fake driver translates form codes to standard sizes. 0x4005 becomes 23 and exports as
  // "A4"; 0x4006 becomes 29, which has no word, just like a plain 29.
  driver.translations = {{0x4005, 23}, {0x4006, 29}};
  const Case cases[] = {
      {56, 1, "printing/PaperSize=B5\n"},    {23, 1, "printing/PaperSize=A4\n"},
      {0x4005, 1, "printing/PaperSize=A4\n"}, {0x4006, 0, ""},  // a form of a size without a row
      {29, 0, ""},                            {-3, 0, ""},
  };
  for (const Case& c : cases) {
    SetValue(attr::kPaperSize, c.code);
    std::string exported;
    EXPECT_EQ(Export(WithDriver<GDMCPaperSizeFeature>(), exported), c.result) << c.code;
    EXPECT_EQ(exported, c.exported) << c.code;
  }
}

// The target size is a second paper size, converted from the same kind of word ("A3" is 22) but
// stored under its own id. It also sets the marker for an imported paper size.
TEST_F(DMCPaperFeatureTest, FittingToOtherSizeBringsTheTargetSize) {
  const char* config = "printing/FitToOtherSizeChoice=FitToOtherSize\nprinting/FitToOtherSizeChoice/TargetSizeChoice=A3\n";
  EXPECT_EQ(Import(WithDriver<GDMCFitToOtherSizeChoiceFeature>(), config), 1);
  EXPECT_EQ(Value(attr::kFitToOtherSizeChoice), 1);
  EXPECT_EQ(Value(attr::kTargetSizeChoice), 22);
  EXPECT_EQ(Value(attr::kPaperSize), 1) << "the document's size stays";
  EXPECT_EQ(RecordedIds(),
            (std::vector<int32_t>{attr::kFitToOtherSizeChoice, attr::kTargetSizeChoice, attr::kPaperSizeImported}));

  std::string exported;
  EXPECT_EQ(Export(WithDriver<GDMCFitToOtherSizeChoiceFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/FitToOtherSizeChoice=FitToOtherSize\nprinting/FitToOtherSizeChoice/TargetSizeChoice=A3\n");
  // The target size 22 is still in the tree, but with the choice at 0 it is not exported.
  SetValue(attr::kFitToOtherSizeChoice, 0);
  EXPECT_EQ(Export(WithDriver<GDMCFitToOtherSizeChoiceFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/FitToOtherSizeChoice=PrintActualSize\n");
}

// A known word is matched to a tray by name, first exactly and then by containment, on input
// devices that are present. A known word without a tray gives 19, the automatic selection; an
// unknown word is refused.
TEST_F(DMCPaperFeatureTest, PaperSourceWordsNameTraysOfTheInstalledInputDevices) {
  // "Tray 10" stands before "Tray 1" on purpose. Since it contains that name, a single search by
  // containment would give 10 for the word "Tray1".
  driver.SetConfiguration(MakePoolConfiguration({
      {"Output", kPaperOut, 0, 1, {{"Tray 3", 3}}},
      {"Lower", kPaperIn, 1, 0, {{"Tray 4", 4}}},  // optional and not installed
      {"Main", kPaperIn, 0, 1, {{"Tray 10", 10}, {"Tray 1", 1}, {"Tray 2 (500 sheets)", 2}}},
  }));
  struct Case {
    const char* word;
    int32_t result;
    int16_t tray;
  };
  const Case cases[] = {
      {"Tray1", 1, 1},           // the exact name before a name that contains it
      {"Tray10", 1, 10},         //
      {"Tray2", 1, 2},           // a name that contains the tray's
      {"Tray3", 1, 19},          // only on an output device: automatic selection
      {"Tray4", 1, 19},          // on a device that is not installed
      {"PrinterSelect", 1, 19},  //
      {"Tray 1", 0, 7},          // no such word: refused
      {"", 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // 7 is no tray of this pool and not the automatic selection, so it marks the refused rows.
    SetValue(attr::kInputBin, 7);
    changes.RemoveAll();
    EXPECT_EQ(Import(WithDriver<GDMCInputBinFeature>(), std::string("printing/InputBin=") + c.word + "\n"), c.result);
    EXPECT_EQ(Value(attr::kInputBin), c.tray);
    // The first page is not set to differ, so one word sets three values and each gets its own
    // record.
    EXPECT_EQ(changes.Count(), c.result == 1 ? 3 : 0) << "the source, the other pages' and the back cover's";
  }
}

// The tray number is looked up in the pool and its name is turned back into a word. Tray 8 exists,
// but its name "Odd" belongs to no word, so it ends at "PrinterSelect", as do 19 and -1. The
// result is 1 in each row.
TEST_F(DMCPaperFeatureTest, PaperSourcesExportTheWordOfTheirTray) {
  driver.SetConfiguration(MakePoolConfiguration({{"Main", kPaperIn, 0, 1, {{"Tray 1", 1}, {"Envelope Feeder", 6}, {"Odd", 8}}}}));
  struct Case {
    int16_t tray;
    const char* word;
  };
  for (const Case& c : {Case{1, "Tray1"}, Case{6, "EnvFeed"}, Case{8, "PrinterSelect"}, Case{19, "PrinterSelect"},
                        Case{-1, "PrinterSelect"}}) {
    SetValue(attr::kInputBin, c.tray);
    std::string exported;
    EXPECT_EQ(Export(WithDriver<GDMCInputBinFeature>(), exported), 1);
    EXPECT_EQ(exported, std::string("printing/InputBin=") + c.word + "\n") << c.tray;
  }
  // Without a bin pool every word is the automatic selection.
  driver.SetConfiguration(new GAttributeComposite(0));
  SetValue(attr::kInputBin, 1);
  std::string exported;
  EXPECT_EQ(Export(WithDriver<GDMCInputBinFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/InputBin=PrinterSelect\n");
}

// One config text is imported through two features, and each takes its own lines from it. The
// values are copied to the other pages and the back cover as long as the first page is not set
// apart.
TEST_F(DMCPaperFeatureTest, TheDocumentsSourceAndMediaSetTheOtherPagesUnlessTheFirstPageDiffers) {
  driver.SetConfiguration(MakePoolConfiguration({{"Main", kPaperIn, 0, 1, {{"Tray 2", 2}}}}));
  const std::string config =
      "printing/InputBin=Tray2\nprinting/InputBin#lock=TRUE\nprinting/MediaType=HEAVY\nprinting/MediaType#lock=TRUE\n";
  EXPECT_EQ(Import(WithDriver<GDMCInputBinFeature>(), config), 1);
  EXPECT_EQ(Import(Of<GDMCMediaTypeFeature>(), config), 1);
  EXPECT_EQ(Value(attr::kInputBinRest), 2);
  EXPECT_EQ(Value(attr::kBackCoverTrayChoice), 2);
  EXPECT_EQ(Text(attr::kMediaTypeRest), "Heavy");
  EXPECT_EQ(Text(attr::kBackCoverMediaTypeSetting), "Heavy");
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kInputBin, attr::kInputBinRest, attr::kBackCoverTrayChoice,
                                                 attr::kMediaType, attr::kMediaTypeRest, attr::kBackCoverMediaTypeSetting}));
  // Each feature locks the setting it was asked about; the copied values get no locks of their
  // own.
  EXPECT_EQ(Locks(), 2u);

  tree = MakeSettingsTree();
  changes.RemoveAll();
  // With a different first page the other pages have settings of their own, so the import must
  // leave them at the tree's 19 and "Plain" and record just its own value.
  SetValue(attr::kUseDiffFirstPageChoice, 1);
  EXPECT_EQ(Import(WithDriver<GDMCInputBinFeature>(), config), 1);
  EXPECT_EQ(Import(Of<GDMCMediaTypeFeature>(), config), 1);
  EXPECT_EQ(Value(attr::kInputBinRest), 19);
  EXPECT_EQ(Text(attr::kMediaTypeRest), "Plain");
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kInputBin, attr::kMediaType}));
}

// Import goes from word to key and export from key to word, so a word can come back changed:
// "HEAVY" is stored as "Heavy" and exported as "HEAVY_GP". "AUTO" is stored as the empty key,
// which is a valid key and not a missing one.
TEST_F(DMCPaperFeatureTest, MediaWordsShareKeysAndAKeyExportsItsFirstWord) {
  struct Case {
    const char* word;
    int32_t result;
    const char* key;
    const char* exported;
  };
  const Case cases[] = {
      {"HEAVY_GP", 1, "Heavy", "HEAVY_GP"},
      {"HEAVY", 1, "Heavy", "HEAVY_GP"},
      {"AUTO", 1, "", "AUTO"},
      {"CARDSTOCK", 1, "Card Stock", "CARDSTOCK_GP"},
      {"KZ_PHOTO_GLOSSY", 1, "KZ Photo Gloss", "KZ_PHOTO_GLOSS"},
      {"heavy", 0, "Bond", "BOND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The refused "heavy" leaves this key in place, which is why that row expects "BOND" from the
    // export.
    SetText(attr::kMediaType, "Bond");
    EXPECT_EQ(Import(Of<GDMCMediaTypeFeature>(), std::string("printing/MediaType=") + c.word + "\n"), c.result);
    EXPECT_EQ(Text(attr::kMediaType), c.key);
    std::string exported;
    EXPECT_EQ(Export(Of<GDMCMediaTypeFeature>(), exported), 1);
    EXPECT_EQ(exported, std::string("printing/MediaType=") + c.exported + "\n");
  }
  // A key the table lacks exports nothing; so does a key whose words the library refuses.
  SetText(attr::kMediaType, "Vellum");
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCMediaTypeFeature>(), exported), 0);
  SetText(attr::kMediaType, "Heavy");
  // This line makes the library refuse each write while still logging the attempt. Both words of
  // "Heavy" are tried in table order, and the result is 0 because neither was taken.
  EXPECT_EQ(Export(Of<GDMCMediaTypeFeature>(), exported, "!refuse-export\n"), 0);
  EXPECT_EQ(exported, "printing/MediaType=HEAVY_GP\nprinting/MediaType=HEAVY\n") << "every word of the key is tried";
}

TEST_F(DMCPaperFeatureTest, AMediaKeyAlreadyRecordedIsUpdatedInPlace) {
  // This keeps the copies for the other pages and the back cover out of the list, so a second
  // entry could come from nothing but the media type itself.
  SetValue(attr::kUseDiffFirstPageChoice, 1);
  EXPECT_EQ(Import(Of<GDMCMediaTypeFeature>(), "printing/MediaType=BOND\n"), 1);
  EXPECT_EQ(Import(Of<GDMCMediaTypeFeature>(), "printing/MediaType=ROUGH\n"), 1);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kMediaType}));
  EXPECT_EQ(RecordedText(attr::kMediaType), "Rough");
}

// The choice pulls in the features below it, two levels deep: the other pages' media and source,
// then the back cover with its own media and source. The recorded order follows that descent, and
// the export writes its lines in the same order.
TEST_F(DMCPaperFeatureTest, ADifferentFirstPageBringsTheOtherPagesAndTheBackCover) {
  // Both trays must exist on an installed input device, otherwise their words would end at the
  // automatic selection.
  driver.SetConfiguration(MakePoolConfiguration({{"Main", kPaperIn, 0, 1, {{"Tray 1", 1}, {"Tray 3", 3}}}}));
  const std::string config =
      "printing/UseDiffFirstPageChoice=DifferentFirstPage\n"
      "printing/UseDiffFirstPageChoice/MediaTypeRest=BOND\n"
      "printing/UseDiffFirstPageChoice/InputBinRest=Tray3\n"
      "printing/UseDiffFirstPageChoice/BackCoverChoice=UseAlternateSource\n"
      "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting=LABELS\n"
      "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice=Tray1\n";
  EXPECT_EQ(Import(WithDriver<GDMCUseDiffFirstPageChoiceFeature>(), config), 1);
  EXPECT_EQ(Text(attr::kMediaTypeRest), "Bond");
  EXPECT_EQ(Value(attr::kInputBinRest), 3);
  EXPECT_EQ(Value(attr::kBackCoverChoice), 2);
  EXPECT_EQ(Text(attr::kBackCoverMediaTypeSetting), "Labels");
  EXPECT_EQ(Value(attr::kBackCoverTrayChoice), 1);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kUseDiffFirstPageChoice, attr::kMediaTypeRest, attr::kInputBinRest,
                                                 attr::kBackCoverChoice, attr::kBackCoverMediaTypeSetting,
                                                 attr::kBackCoverTrayChoice}));

  std::string exported;
  EXPECT_EQ(Export(WithDriver<GDMCUseDiffFirstPageChoiceFeature>(), exported), 1);
  EXPECT_EQ(exported,
            "printing/UseDiffFirstPageChoice=DifferentFirstPage\n"
            "printing/UseDiffFirstPageChoice/MediaTypeRest=BOND\n"
            "printing/UseDiffFirstPageChoice/InputBinRest=Tray3\n"
            "printing/UseDiffFirstPageChoice/BackCoverChoice=UseAlternateSource\n"
            "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting=LABELS\n"
            "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice=Tray1\n");

  // The same first page brings nothing below it.
  tree = MakeSettingsTree();
  changes.RemoveAll();
  EXPECT_EQ(Import(WithDriver<GDMCUseDiffFirstPageChoiceFeature>(),
                   "printing/UseDiffFirstPageChoice=SameFirstPage\nprinting/UseDiffFirstPageChoice/InputBinRest=Tray3\n"),
            1);
  // The driver still has its "Tray 3", so 19 shows that the line below the choice was not applied
  // rather than not found.
  EXPECT_EQ(Value(attr::kInputBinRest), 19);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kUseDiffFirstPageChoice}));
}

TEST_F(DMCPaperFeatureTest, TheBackCoverOfTheFirstPagesPaperBringsNoSourceOfItsOwn) {
  EXPECT_EQ(Import(WithDriver<GDMCBackCoverChoiceFeature>(),
                   "printing/UseDiffFirstPageChoice/BackCoverChoice=UseFirstPage\n"
                   "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice=PrinterSelect\n"),
            1);
  // The check reads the log of library calls instead of the tree, because it has to prove that the
  // tray line was never asked for. The closing parenthesis ties the match to the end of the key.
  EXPECT_EQ(Calls().find("BackCoverTrayChoice)"), std::string::npos);
}

// The method sits under a key with the choice's value in brackets, "[TRUE]", and is imported
// together with the choice. "BlackOnly" is stored as 1.
TEST_F(DMCPaperFeatureTest, GreyPrintingBringsItsMethodAndCanBeLocked) {
  const std::string config =
      "printing/PrintColorAsGray=TRUE\n"
      "printing/PrintColorAsGray#lock=TRUE\n"
      "printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions=BlackOnly\n";
  EXPECT_EQ(Import(Of<GDMCPrintColorAsGrayFeature>(), config), 1);
  EXPECT_EQ(Value(attr::kPrintColorAsGray), 1);
  EXPECT_EQ(Value(attr::kPrintColorAsGrayOptions), 1);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kPrintColorAsGray, attr::kPrintColorAsGrayOptions}));
  EXPECT_EQ(Locks(), 1u);

  std::string exported;
  EXPECT_EQ(Export(Of<GDMCPrintColorAsGrayFeature>(), exported), 1);
  // TRUE was imported, but "Enable" is the first word for 1 and is what gets written.
  EXPECT_EQ(exported,
            "printing/PrintColorAsGray=Enable\nprinting/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions=BlackOnly\n");
  // A refused choice still lets the method through; the export reports what was written.
  EXPECT_EQ(Export(Of<GDMCPrintColorAsGrayFeature>(), exported, "!refuse-export\n"), 1);
  EXPECT_EQ(exported,
            "printing/PrintColorAsGray=Enable\nprinting/PrintColorAsGray=TRUE\n"
            "printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions=BlackOnly\n");

  // The value is put back to 0 so that a wrongly accepted "Sepia" would have to show as a change.
  SetValue(attr::kPrintColorAsGray, 0);
  changes.RemoveAll();
  EXPECT_EQ(Import(Of<GDMCPrintColorAsGrayFeature>(), "printing/PrintColorAsGray=Sepia\n"), 0);
  EXPECT_EQ(Value(attr::kPrintColorAsGray), 0);
  EXPECT_EQ(changes.Count(), 0);
}

}  // namespace
}  // namespace dmctest
