/*
 * Checks how a print quality word is imported and exported in two forms of the settings. Where the
 * tree has a quality attribute, the word is simply stored there as a number. Where it has none,
 * the word names a preset in the driver's configuration: import copies the preset's values into
 * the settings, and export compares the settings with the presets to find the word again. The
 * fixture turns the first form into the second and fills presets with one repeated number, so a
 * single value tells which preset was copied. That conversion has to be repeated whenever a test
 * makes a new tree.
 */
#include <gtest/gtest.h>

#include "DMCFeatureCases.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCPrintQualityFeature.h"

namespace dmctest {
namespace {

class DMCPrintQualityTest : public DMCFeatureTest {
 protected:
  // The handler gets a pointer to the driver, so an export made after a change of presets compares
  // against the new ones.
  MakeHandler Quality() {
    return [this](GDMCLibrary& library) { return std::make_unique<GDMCPrintQualityFeature>(library, &driver); };
  }

  // Settings without a quality choice, with every setting a preset holds.
  void UsePresetMode() {
    MPersistentObject* printing = tree->FindById(attr::kPrintingSettings);
    // RemoveById hands back the detached attribute and the caller has to delete it.
    delete printing->RemoveById(attr::kPrintQuality);
    delete printing->RemoveById(attr::kTextAsBlack);
    delete printing->RemoveById(attr::kRasterizationChoice);
    for (int32_t id : {attr::kManualDuplex, attr::kRasterCompression, attr::kCleaning}) {
      printing->Add(new GValueAttribute(0, id));
    }
    MPersistentObject* options = tree->FindById(attr::kDocumentOptions);
    for (int32_t id : {attr::kRasterizationChoice, attr::kTextAsBlack, attr::kPSOption1, attr::kPSOption2,
                       attr::kPSOption3, attr::kGlossPrintFinish, attr::kQualityPresetChoice}) {
      options->Add(new GValueAttribute(0, id));
    }
  }

  // A preset whose every value is `value`; the resolution is `value` dots by `value`.
  static GAttributeComposite* Preset(int32_t id, int16_t value, int16_t psOptions) {
    auto* preset = new GAttributeComposite(id);
    for (int32_t child :
         {attr::kPresetRetChoice, attr::kPresetPatternScaling, attr::kPresetEdgeToEdge, attr::kPresetMetChoice,
          attr::kPresetRasterization, attr::kPresetTTAsBitmap, attr::kPresetTextAsBlack, attr::kPresetPSOption1,
          attr::kPresetPSOption2, attr::kPresetPSOption3, attr::kPresetPrintOnBackSide, attr::kPresetRasterCompression,
          attr::kPresetCleaning, attr::kPresetGlossPrintFinish, attr::kPresetQualityChoice,
          attr::kPresetResolutionLevel}) {
      preset->Add(new GValueAttribute(value, child));
    }
    preset->Add(new GValueAttribute(psOptions, attr::kPresetHasPSOptions));
    // Resolution and bits per pixel sit one level deeper than the other values, in a composite of
    // their own.
    auto* resolution = new GAttributeComposite(attr::kPresetResolution);
    for (int32_t child : {attr::kPresetResolutionX, attr::kPresetResolutionY, attr::kPresetBitsPerPixel}) {
      resolution->Add(new GValueAttribute(value, child));
    }
    preset->Add(resolution);
    return preset;
  }

  // Replaces the driver's whole configuration and leaves the settings as they are, which lets a
  // test change presets under settings already imported.
  void SetPresets(int16_t best, int16_t normal, int16_t psOptions = 1) {
    auto* configuration = new GAttributeComposite(0);
    configuration->Add(Preset(attr::kBestQualityPreset, best, psOptions));
    configuration->Add(Preset(attr::kNormalQualityPreset, normal, psOptions));
    driver.SetConfiguration(configuration);
  }

  // The order is part of the expectation, since it is compared with the recorded order. The 19 ids
  // match a preset's 16 direct values and its 3 resolution values; the PostScript switch has no
  // setting.
  static constexpr int32_t kCopiedIds[] = {
      attr::kRetChoice,         attr::kPatternScalingChoice, attr::kEdgeToEdge,         attr::kMetChoice,
      attr::kRasterizationChoice, attr::kTTAsBitmapSetting, attr::kTextAsBlack,        attr::kPSOption1,
      attr::kPSOption2,         attr::kPSOption3,            attr::kManualDuplex,       attr::kRasterCompression,
      attr::kCleaning,          attr::kGlossPrintFinish,     attr::kResolutionX,        attr::kResolutionY,
      attr::kBitsPerPixel,      attr::kQualityPresetChoice,  attr::kResolutionLevel};
};

// Codes can be negative: "FastNormal" is -1 and "Fast" is -2. The start value 5 belongs to no
// word, so after a refused import the export returns 0 as well.
TEST_F(DMCPrintQualityTest, WithAQualityChoiceTheWordIsTheChoice) {
  struct Case {
    const char* word;
    int32_t result;
    int16_t quality;
    const char* exported;
  };
  const Case cases[] = {
      {"Custom", 1, 99, "Custom"}, {"FastNormal", 1, -1, "FastNormal"}, {"Fast", 1, -2, "Fast"},
      {"Best ", 0, 5, ""},         {"best", 0, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    SetValue(attr::kPrintQuality, 5);
    changes.RemoveAll();
    EXPECT_EQ(Import(Quality(), std::string("printing/PrintQuality=") + c.word + "\n"), c.result);
    EXPECT_EQ(Value(attr::kPrintQuality), c.quality);
    EXPECT_EQ(Recorded(attr::kPrintQuality), c.result == 1 ? c.quality : -32768);
    std::string exported;
    EXPECT_EQ(Export(Quality(), exported), c.result);
    EXPECT_EQ(exported, c.result == 1 ? std::string("printing/PrintQuality=") + c.exported + "\n" : "");
  }
}

TEST_F(DMCPrintQualityTest, APresetWordCopiesThePresetThenTheAdministratorsOwnWords) {
  UsePresetMode();
  SetPresets(1, 2);
  EXPECT_EQ(Import(Quality(), "printing/PrintQuality=Normal\nprinting/TextAsBlack=FALSE\n"), 1);
  // Every copied setting is 2 except text-as-black, whose own line is applied after the copy and
  // sets it to 0. In the opposite order the preset would overwrite it.
  for (int32_t id : kCopiedIds) EXPECT_EQ(Value(id), id == attr::kTextAsBlack ? 0 : 2) << id;
  std::vector<int32_t> expected(std::begin(kCopiedIds), std::end(kCopiedIds));
  expected.push_back(attr::kTextAsBlack);  // the administrator's word after the preset's value
  EXPECT_EQ(RecordedIds(), expected);

  // Other words copy nothing; the result is the dependent features'.
  tree = MakeSettingsTree();
  UsePresetMode();
  changes.RemoveAll();
  EXPECT_EQ(Import(Quality(), "printing/PrintQuality=Fast\n"), 0);
  EXPECT_EQ(changes.Count(), 0);
  EXPECT_EQ(Import(Quality(), "printing/PrintQuality=Fast\nprinting/TTAsBitmapSetting=TTModeBitmap\n"), 1);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kTTAsBitmapSetting}));
}

TEST_F(DMCPrintQualityTest, PresetsWithoutPostScriptOptionsLeaveThemAlone) {
  UsePresetMode();
  SetPresets(1, 2, 0);
  // Neither preset holds 7, so a copied option could not go unnoticed. The export below still
  // finds "Best" although 7 differs from the preset's 1.
  SetValue(attr::kPSOption1, 7);
  EXPECT_EQ(Import(Quality(), "printing/PrintQuality=Best\n"), 1);
  EXPECT_EQ(Value(attr::kRetChoice), 1);
  EXPECT_EQ(Value(attr::kPSOption1), 7);
  EXPECT_EQ(Recorded(attr::kPSOption1), -32768);
  std::string exported;
  EXPECT_EQ(Export(Quality(), exported), 1);
  EXPECT_EQ(exported, "printing/PrintQuality=Best\n") << "the options are out of the comparison";
}

TEST_F(DMCPrintQualityTest, TheExportNamesThePresetTheSettingsStillEqualSoThatItImportsAgain) {
  UsePresetMode();
  struct Case {
    int16_t best;
    int16_t normal;
    const char* word;
  };
  // Settings are all 2 after the import of the normal preset below.
  const Case cases[] = {{2, 2, "Best"}, {1, 2, "Normal"}, {1, 3, "Custom"}};
  SetPresets(2, 2);
  // An assertion that stops the test is used here because all the exports below depend on the
  // settings being 2.
  ASSERT_EQ(Import(Quality(), "printing/PrintQuality=Normal\n"), 1);
  for (const Case& c : cases) {
    SetPresets(c.best, c.normal);
    std::string exported;
    EXPECT_EQ(Export(Quality(), exported), 1);
    EXPECT_EQ(exported, std::string("printing/PrintQuality=") + c.word + "\n");
  }
  // Without presets nothing differs, and the export stays with the best.
  driver.SetConfiguration(new GAttributeComposite(0));
  std::string exported;
  EXPECT_EQ(Export(Quality(), exported), 1);
  EXPECT_EQ(exported, "printing/PrintQuality=Best\n");
  changes.RemoveAll();
  EXPECT_EQ(Import(Quality(), "printing/PrintQuality=Best\n"), 1) << "the word is taken";
  EXPECT_EQ(changes.Count(), 0);
}

}  // namespace
}  // namespace dmctest
