/*
 * Checks how the colour-control handler carries its mode and options between configuration text
 * and the settings object. The tests hang a settings object with known bytes under the document
 * options, import a text, and compare the object with one built from the expected bytes. Two
 * classes are covered: an older one with eight bytes, including an RGB colour, and a newer one
 * with ten, including three sRGB choices. Exports are checked in the other direction, from bytes
 * to lines of text.
 */
#include <gtest/gtest.h>

#include "DMCFeatureCases.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "settings/admin/GDMCKZTintoraFeature.h"

namespace dmctest {
namespace {

// The edge-control line has to stay last, because the test of a missing option cuts the text from
// there to its end. The photo sRGB word "Anything" is deliberately not one of the words used
// elsewhere.
constexpr const char* kAllOptions =
    "printing/KZTintora=Manual\n"
    "printing/KZTintora/KZTintora_Text_Halftone=Smooth\n"
    "printing/KZTintora/KZTintora_Text_NeutralGrays=4-Color\n"
    "printing/KZTintora/KZTintora_Graphics_Halftone=Detail\n"
    "printing/KZTintora/KZTintora_Graphics_NeutralGrays=BlackOnly\n"
    "printing/KZTintora/KZTintora_Photo_Halftone=Smooth\n"
    "printing/KZTintora/KZTintora_Photo_NeutralGrays=4-Color\n"
    "printing/KZTintora/KZTintora_ColorOptions_RGBColor=Device\n"
    "printing/KZTintora/KZTintora_Text_SRGBColor=Vivid\n"
    "printing/KZTintora/KZTintora_Graphics_SRGBColor=Device\n"
    "printing/KZTintora/KZTintora_Photo_SRGBColor=Anything\n"
    "printing/KZTintora/KZTintora_ColorOptions_EdgeControl=Light\n";

class DMCKZTintoraTest : public DMCFeatureTest {
 protected:
  // The object is added to the tree, and the returned pointer is kept for looking at it after an
  // import. StoredForm differs between the classes, so the number of bytes must fit the class
  // named.
  template <class Settings>
  Settings* AddSettings(const typename Settings::StoredForm& bytes) {
    auto* settings = new Settings(attr::kTintoraSettings, bytes);
    tree->FindById(attr::kDocumentOptions)->Add(settings);
    return settings;
  }
};

TEST_F(DMCKZTintoraTest, ManualOptionsFillTheOlderSettingsByteForByte) {
  // The starting bytes 1 to 8 match none of the expected ones, so a byte the import failed to
  // write would stand out.
  auto* settings = AddSettings<GTintoraEnhancedAttribute>({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(Import(Of<GDMCKZTintoraFeature>(), kAllOptions), 1);
  // The default mode is 0; the word "Manual" sets 6.
  EXPECT_EQ(Value(attr::kKZTintora), 6);
  // Text, graphics and photo grey and halftone, edge control, RGB colour; the sRGB words
  // have no byte in this class.
  const GTintoraEnhancedAttribute expected(attr::kTintoraSettings, {71, 42, 80, 51, 91, 62, 94, 99});
  EXPECT_TRUE(settings->IsEquivalentTo(&expected));
  // The mode is recorded before the settings object, and the comparison depends on that order.
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kKZTintora, attr::kTintoraSettings}));
}

TEST_F(DMCKZTintoraTest, ManualOptionsFillTheNewerSettingsWithTheirSRGBChoices) {
  // The ten bytes run in threes for text, graphics and photo, each as grey, halftone and sRGB
  // choice, with edge control last. Text with 4-Color, Smooth and Vivid thus becomes 71, 42, 101.
  auto* settings = AddSettings<GTintoraEnhancedAttributeVer2>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(Import(Of<GDMCKZTintoraFeature>(), kAllOptions), 1);
  const GTintoraEnhancedAttributeVer2 expected(attr::kTintoraSettings, {71, 42, 101, 80, 51, 105, 91, 62, 107, 94});
  EXPECT_TRUE(settings->IsEquivalentTo(&expected));

  // The photo greys read the other way round; the optional choices keep their bytes.
  changes.RemoveAll();
  // This import works on the bytes the first one left. The word "x" stands for an unknown value in
  // a required option, and the sRGB lines are left out.
  EXPECT_EQ(Import(Of<GDMCKZTintoraFeature>(),
                   "printing/KZTintora=Manual\n"
                   "printing/KZTintora/KZTintora_Text_Halftone=x\n"
                   "printing/KZTintora/KZTintora_Text_NeutralGrays=x\n"
                   "printing/KZTintora/KZTintora_Graphics_Halftone=x\n"
                   "printing/KZTintora/KZTintora_Graphics_NeutralGrays=x\n"
                   "printing/KZTintora/KZTintora_Photo_Halftone=x\n"
                   "printing/KZTintora/KZTintora_Photo_NeutralGrays=BlackOnly\n"
                   "printing/KZTintora/KZTintora_ColorOptions_EdgeControl=x\n"),
            1);
  // Unknown words fall to the other choice rather than failing: text halftone goes from 42 to 41
  // and edge control from 94 to 95. The sRGB bytes 101, 105 and 107 stay because nothing was given
  // for them.
  const GTintoraEnhancedAttributeVer2 others(attr::kTintoraSettings, {70, 41, 101, 80, 51, 105, 90, 61, 107, 95});
  EXPECT_TRUE(settings->IsEquivalentTo(&others));
}

TEST_F(DMCKZTintoraTest, AMissingRequiredOptionLeavesTheSettingsButSetsTheMode) {
  auto* settings = AddSettings<GTintoraEnhancedAttribute>({1, 2, 3, 4, 5, 6, 7, 8});
  std::string config = kAllOptions;
  // Erasing with a position and no length removes everything from there on, which here is the
  // edge-control line alone.
  config.erase(config.find("printing/KZTintora/KZTintora_ColorOptions_EdgeControl"));
  // The import still reports a change, since the mode was set although the settings object was
  // left alone.
  EXPECT_EQ(Import(Of<GDMCKZTintoraFeature>(), config), 1);
  EXPECT_EQ(Value(attr::kKZTintora), 6);
  const GTintoraEnhancedAttribute unchanged(attr::kTintoraSettings, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_TRUE(settings->IsEquivalentTo(&unchanged));
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kKZTintora}));

  // Any word but "Manual" changes nothing.
  changes.RemoveAll();
  EXPECT_EQ(Import(Of<GDMCKZTintoraFeature>(), "printing/KZTintora=Automatic\n"), 0);
  // The mode remains 6 from the first import; "Automatic" does not set it back.
  EXPECT_EQ(Value(attr::kKZTintora), 6);
  EXPECT_EQ(changes.Count(), 0);
}

TEST_F(DMCKZTintoraTest, TheExportWritesTheModeAndTheOptionsTheSettingsHold) {
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCKZTintoraFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/KZTintora=Automatic\n");

  SetValue(attr::kKZTintora, 6);
  // Without a settings object there are no options to write, so the mode line stands alone.
  EXPECT_EQ(Export(Of<GDMCKZTintoraFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/KZTintora=Manual\n") << "no settings object";

  // Traced through the export, 70 and 41 give BlackOnly and Detail for text, 81 and 52 give
  // 4-Color and Smooth for graphics, 93 gives Off and 98 gives Default-sRGB. The bytes hold grey
  // before halftone, whereas the lines come out halftone first.
  AddSettings<GTintoraEnhancedAttribute>({70, 41, 81, 52, 90, 61, 93, 98});
  EXPECT_EQ(Export(Of<GDMCKZTintoraFeature>(), exported), 1);
  EXPECT_EQ(exported,
            "printing/KZTintora=Manual\n"
            "printing/KZTintora/KZTintora_Text_Halftone=Detail\n"
            "printing/KZTintora/KZTintora_Text_NeutralGrays=BlackOnly\n"
            "printing/KZTintora/KZTintora_Graphics_Halftone=Smooth\n"
            "printing/KZTintora/KZTintora_Graphics_NeutralGrays=4-Color\n"
            "printing/KZTintora/KZTintora_Photo_Halftone=Detail\n"
            "printing/KZTintora/KZTintora_Photo_NeutralGrays=BlackOnly\n"
            "printing/KZTintora/KZTintora_ColorOptions_RGBColor=Default-sRGB\n"
            "printing/KZTintora/KZTintora_ColorOptions_EdgeControl=Off\n");
}

TEST_F(DMCKZTintoraTest, SRGBChoicesRoundTrip) {
  AddSettings<GTintoraEnhancedAttributeVer2>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_EQ(Import(Of<GDMCKZTintoraFeature>(), kAllOptions), 1);
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCKZTintoraFeature>(), exported), 1);
  EXPECT_NE(exported.find("KZTintora_Text_SRGBColor=Vivid\n"), std::string::npos);
  EXPECT_NE(exported.find("KZTintora_Graphics_SRGBColor=Device\n"), std::string::npos);
  // The word imported was "Anything", so an unknown sRGB word for photos comes back as Vivid, not
  // as it was written.
  EXPECT_NE(exported.find("KZTintora_Photo_SRGBColor=Vivid\n"), std::string::npos);
  EXPECT_EQ(exported.find("ColorOptions_RGBColor"), std::string::npos) << "the class holds no RGB colour";
}

}  // namespace
}  // namespace dmctest
