// Imports of the handlers that set more than one value: a step refused after the first one
// leaves the settings tree and the change list exactly as they were, and an import that
// did change something says so.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DMCFeatureCases.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextOutStream.h"
#include "settings/admin/GDMCBookletPrintingChoiceFeature.h"
#include "settings/admin/GDMCDuplexFeature.h"
#include "settings/admin/GDMCFitToOtherSizeChoiceFeature.h"
#include "settings/admin/GDMCInputBinFeature.h"
#include "settings/admin/GDMCKZTintoraFeature.h"
#include "settings/admin/GDMCMediaTypeFeature.h"
#include "settings/admin/GDMCNUpChoiceFeature.h"
#include "settings/admin/GDMCOutputBinFeature.h"
#include "settings/admin/GDMCPrintColorAsGrayFeature.h"
#include "settings/admin/GDMCPrintQualityFeature.h"
#include "settings/admin/GDMCStaplerChoiceFeature.h"
#include "settings/admin/GDMCUseDiffFirstPageChoiceFeature.h"
#include "settings/admin/GDMCWMFontEscapementFeature.h"
#include "settings/admin/GDMCWatermarkPartFeature.h"
#include "settings/admin/GDMCWatermarksFeature.h"

namespace dmctest {
namespace {

// The stored text of an object: two equal texts are two equal settings.
std::string RefusalStoredText(const MPersistentObject& object) {
  // Serialises the object as text into memory, so that a whole tree or change list can be compared
  // in one step without naming its attributes.
  OLMemoryStreamBuf sink;
  {
    // The stream lives in its own block and is gone before the bytes are read, so anything it
    // writes on destruction is included.
    OLTextOutStream out(sink);
    OLSaveObject(out, &object);
  }
  return std::string(sink.Bytes().begin(), sink.Bytes().end());
}

// Adds to the feature fixture what the table below needs: makers for handlers that take a driver,
// and starting states in which an unwanted change would show.
class DMCImportRefusalTest : public DMCFeatureTest {
 protected:
  // Makes the maker for a handler whose constructor takes the driver, plus any mode arguments;
  // handlers that need the library alone use Of instead.
  template <class Handler, class... Mode>
  MakeHandler WithDriver(Mode... mode) {
    // The mode arguments are copied into the closure, but the driver is reached through `this`, so
    // the maker may not outlive the test object.
    return [this, mode...](GDMCLibrary& library) { return std::make_unique<Handler>(library, &driver, mode...); };
  }

  // Changes an earlier import recorded: a refused import must leave them alone too.
  void RecordEarlierChanges() {
    // Media type and input bin are also ids that handlers in the table deal with, so a refusal
    // that cleared or replaced an earlier record would change the stored text.
    changes.Add(new GStringAttribute("Heavy", attr::kMediaType));
    changes.Add(new GValueAttribute(19, attr::kInputBin));
  }
  // The selected watermark starts without properties. Giving it an escapement and an angle of 30
  // provides old values that a half-done import would overwrite, for example with Custom but no
  // valid angle.
  void GiveTheWatermarkAnEscapement(int16_t escapement) {
    MPersistentObject* watermark = GDMCWatermarkPartFeature::SelectedWatermark(tree.get());
    watermark->Add(new GValueAttribute(escapement, attr::kWMFontEscapement));
    watermark->Add(new GValueAttribute(30, attr::kWMCustomAngle));
  }
};

// Each row runs one import against a fresh tree and compares stored texts from before and after.
// The expected result selects the check: 0 demands that nothing moved, 1 that the change list did.
TEST_F(DMCImportRefusalTest, AStepRefusedAfterTheFirstLeavesTheSettingsAndTheChangesAsTheyWere) {
  struct Case {
    const char* what;
    MakeHandler make;
    // Optional; a null entry means the default tree is already a suitable starting point.
    std::function<void()> prepare;
    const char* config;
    int32_t result;  // 0: refused, and nothing may have changed
  };
  // Whether a later value counts after a bad first word depends on the handler. Stapler choice
  // "Maybe" with stapling "Glue" gives 0 but with "3parallel" gives 1, and pages per sheet behave
  // likewise with their borders. The first-page and fitting handlers refuse outright, even though
  // the values below them are known. The print-quality row deletes the attribute it removes,
  // because RemoveById detaches it from the tree.
  const Case cases[] = {
      {"a paper source naming no tray is not locked", WithDriver<GDMCInputBinFeature>(), nullptr,
       "printing/InputBin=Hopper\nprinting/InputBin#lock=TRUE\n", 0},
      {"an unknown media is not locked", Of<GDMCMediaTypeFeature>(), nullptr,
       "printing/MediaType=Velvet\nprinting/MediaType#lock=TRUE\n", 0},
      {"an unknown bin is not locked", Of<GDMCOutputBinFeature>(), nullptr,
       "printing/OutputBin=Chute\nprinting/OutputBin#lock=TRUE\n", 0},
      {"duplex on with an unknown edge",
       Of<GDMCDuplexFeature>(),
       [this] {
         // The duplex unit is marked installed and duplex is already on, where the default tree
         // has 0 for both. A handler that switched duplex off before finding the edge unknown
         // would therefore be noticed.
         SetValue(attr::kDuplexUnit, 1);
         SetValue(attr::kDuplex, 1);
       },
       "printing/Duplex=TRUE\nprinting/Duplex/DuplexEdge=Sideways\nprinting/Duplex#lock=TRUE\n"
       "printing/Duplex/KZAutoDuplexScaling=TRUE\n",
       0},
      {"duplex on whose edge cannot be read",
       Of<GDMCDuplexFeature>(),
       [this] {
         // The state is the same as in the row above, but here the edge word is a proper one and
         // the read itself is refused by the first configuration line.
         SetValue(attr::kDuplexUnit, 1);
         SetValue(attr::kDuplex, 1);
       },
       "!refuse-get=printing/Duplex/DuplexEdge\nprinting/Duplex=TRUE\nprinting/Duplex/DuplexEdge=ShortEdge\n"
       "printing/Duplex#lock=TRUE\n",
       0},
      {"grey printing with an unknown word and an unknown method", Of<GDMCPrintColorAsGrayFeature>(),
       [this] { SetValue(attr::kPrintColorAsGray, 1); },
       "printing/PrintColorAsGray=Grey\nprinting/PrintColorAsGray#lock=TRUE\n"
       "printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions=Sepia\n",
       0},
      {"a custom escapement whose angle is no number", Of<GDMCWMFontEscapementFeature>(),
       [this] { GiveTheWatermarkAnEscapement(2); },
       "printing/Watermarks/WMFontEscapement=Custom\nprinting/Watermarks/WMFontEscapement/WMCustomAngle=slanted\n", 0},
      {"a custom escapement without its angle", Of<GDMCWMFontEscapementFeature>(),
       [this] { GiveTheWatermarkAnEscapement(2); }, "printing/Watermarks/WMFontEscapement=Custom\n", 0},
      {"a custom escapement whose angle cannot be read", Of<GDMCWMFontEscapementFeature>(),
       [this] { GiveTheWatermarkAnEscapement(2); },
       "!refuse-get=printing/Watermarks/WMFontEscapement/WMCustomAngle\n"
       "printing/Watermarks/WMFontEscapement=Custom\nprinting/Watermarks/WMFontEscapement/WMCustomAngle=45\n",
       0},
      {"an unknown stapler choice over unknown stapling", Of<GDMCStaplerChoiceFeature>(),
       [this] { SetValue(attr::kOutputAccessoryInstalled, 1); },
       "printing/StaplerChoice=Maybe\nprinting/StaplerChoice/Stapling=Glue\n", 0},
      {"an unknown stapler choice over known stapling", Of<GDMCStaplerChoiceFeature>(),
       [this] { SetValue(attr::kOutputAccessoryInstalled, 1); },
       "printing/StaplerChoice=Maybe\nprinting/StaplerChoice/Stapling=3parallel\n", 1},
      {"a stitcher the stapler choice gives way to", Of<GDMCStaplerChoiceFeature>(),
       [this] { SetValue(attr::kOutputAccessoryInstalled, 1); },
       "printing/StaplerChoice=TRUE\nprinting/StaplerChoice/Stapling=Stitching\n", 1},
      {"unknown pages per sheet over unknown borders", Of<GDMCNUpChoiceFeature>(), nullptr,
       "printing/NUpChoice=Seven\nprinting/NUpChoice/NUpBordersChoice=Thick\n"
       "printing/NUpChoice/NUpPageOrderChoice=Spiral\n",
       0},
      {"unknown pages per sheet over known borders", Of<GDMCNUpChoiceFeature>(), nullptr,
       "printing/NUpChoice=Seven\nprinting/NUpChoice/NUpBordersChoice=PrintBorders\n", 1},
      {"an unknown booklet word while booklet printing is on", Of<GDMCBookletPrintingChoiceFeature>(),
       [this] {
         // Booklet printing on and four pages per sheet both differ from the defaults of 0 and 1,
         // so resetting either one for the unknown word would show.
         SetValue(attr::kBookletPrintingChoice, 1);
         SetValue(attr::kNUpChoice, 4);
       },
       "printing/BookletPrintingChoice=Spiral\n", 0},
      {"an unknown first-page choice over known other pages",
       WithDriver<GDMCUseDiffFirstPageChoiceFeature>(), nullptr,
       "printing/UseDiffFirstPageChoice=Sometimes\nprinting/UseDiffFirstPageChoice/MediaTypeRest=HEAVY\n"
       "printing/UseDiffFirstPageChoice/InputBinRest=PrinterSelect\n",
       0},
      {"an unknown fitting over a known target size", WithDriver<GDMCFitToOtherSizeChoiceFeature>(), nullptr,
       "printing/FitToOtherSizeChoice=Squeeze\nprinting/FitToOtherSizeChoice/TargetSizeChoice=A4\n", 0},
      {"a colour-control mode that is not manual over manual options", Of<GDMCKZTintoraFeature>(), nullptr,
       "printing/KZTintora=Manual \nprinting/KZTintora/KZTintora_Text_Halftone=Smooth\n", 0},
      {"an unknown quality without presets over an unknown text-as-black word",
       WithDriver<GDMCPrintQualityFeature>(),
       [this] { delete tree->FindById(attr::kPrintingSettings)->RemoveById(attr::kPrintQuality); },
       "printing/PrintQuality=Fast\nprinting/TextAsBlack=Maybe\n", 0},
      {"an unknown watermark over a known look", Of<GDMCWatermarksFeature>(), nullptr,
       "printing/Watermarks=Secret\nprinting/Watermarks/WMShadeLevel=Dark\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows alter the tree, so each starts from a new one. The starting state of one row must not
    // leak into the next.
    tree = MakeSettingsTree();
    changes.RemoveAll();
    RecordEarlierChanges();
    // Preparation has to come after the new tree is made and before the texts are taken; otherwise
    // its own changes would be lost or be counted as the import's.
    if (c.prepare) c.prepare();
    // Taken after the earlier changes are recorded, so the comparison covers those records as well
    // as the settings.
    const std::string settingsBefore = RefusalStoredText(*tree);
    const std::string changesBefore = RefusalStoredText(changes);

    // A non-fatal check, so a failing row still runs its comparisons and the remaining rows
    // follow, with the trace naming the row.
    EXPECT_EQ(Import(c.make, c.config), c.result);
    if (c.result == 0) {
      // The tree and the change list are compared separately, because a handler could restore one
      // and forget the other.
      EXPECT_EQ(RefusalStoredText(*tree), settingsBefore);
      EXPECT_EQ(RefusalStoredText(changes), changesBefore);
    } else {
      // For an accepted import it is enough that the change list differs; which values were set is
      // not checked here.
      EXPECT_NE(RefusalStoredText(changes), changesBefore) << "a change reported is recorded";
    }
  }
}

}  // namespace
}  // namespace dmctest
