/*
 * Checks how the job driver turns settings into working state: pass-through, rendering mode,
 * PostScript font handling, the port kind and the gray conversion. The tests run tables of cases
 * on one driver, triggering the work with StartJob or BuildJobSettings and then reading the
 * getters or the settings trees. What a row leaves on that driver can reach the next one, so each
 * row sets or clears what it depends on.
 */
#include <gtest/gtest.h>

#include <optional>

#include "JobDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GrayConversion.h"
#include "model/core/MPersistentComposite.h"
#include "model/values/GBinaryData.h"
#include "writers/WriterClassIds.h"

namespace driver::test {
namespace {

constexpr uint16_t kPostScript = writers::kPostScriptWriterClassId;

#define LOAD_MODEL_OR_SKIP(model, writer) \
  if (!LoadModel(model, writer)) GTEST_SKIP() << "the build makes no Z410 data files"

TEST_F(JobDriverTest, PassThroughOfThePclXlWriterFollowsTheConfigurationAndThePrinterData) {
  // An empty optional means absent, which differs from 0. The printer's setting overrides a
  // configured 0 or 1, but counts for nothing when the configuration has 2 or no entry. With
  // pass-through on, the mode becomes 3 with flag 0 if it was 1 before; the last row starts from 5
  // and ends at 2 with flag 1.
  struct Case {
    std::optional<int16_t> allowed;
    std::optional<uint32_t> setting;
    int16_t pdlModeBefore;
    int32_t passThrough;
    std::optional<int16_t> pdlMode;
    std::optional<int16_t> pdlModeFlag;
  };
  const Case cases[] = {
      {std::nullopt, 1, 1, 0, std::nullopt, std::nullopt},
      {0, std::nullopt, 1, 0, 2, 1},
      {0, 1, 1, 1, 3, 0},
      {1, std::nullopt, 1, 1, 3, 0},
      {1, 0, 1, 0, 2, 1},
      {2, 1, 1, 0, 2, 1},
      {1, 1, 5, 1, 2, 1},
  };
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  for (const Case& c : cases) {
    // Each row adds attributes to the configuration and StartJob writes to it, so the model is
    // loaded afresh and the configuration pointer fetched after that.
    ASSERT_TRUE(LoadModel("z410c", kPclXl));
    UseSettings(Options({}));
    MPersistentObject* configuration = driver_->GetConfiguration();
    // Without a name of its own the configuration shows whether the job start named the PDL.
    delete configuration->RemoveById(attr::kPDLName);
    if (c.allowed) {
      configuration->Add(new GValueAttribute(*c.allowed, attr::kPassThroughAllowed));
      configuration->Add(new GValueAttribute(c.pdlModeBefore, attr::kPDLMode));
    }
    // Without the clearing, the second row would still see the first row's 1 and turn pass-through
    // on, as the third row does.
    driver_->printerDwords.clear();
    if (c.setting) driver_->printerDwords[u"PassThrough"] = *c.setting;
    EXPECT_EQ(driver_->StartJob(), 0);
    EXPECT_EQ(driver_->IsPassThrough(), c.passThrough);
    EXPECT_EQ(AttributeAccess::Value(configuration, attr::kPDLMode), c.pdlMode);
    EXPECT_EQ(AttributeAccess::Value(configuration, attr::kPDLModeFlag), c.pdlModeFlag);
    const OLCString* name = AttributeAccess::String(configuration, attr::kPDLName);
    EXPECT_EQ(name != nullptr && name->CompareWithCString("PCL XL") == 0, c.pdlMode == 3);
  }
}

TEST_F(JobDriverTest, TheRenderingModeFollowsTheChoiceTheApplicationAndThePclCapabilities) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  // The user's choice 1 beats the application flag 0x200000 and stays normal, but 0x08000000
  // forces raster even over that choice. Without a choice the flags 0x200000 and 0x400000 select
  // raster and gray raster.
  struct Case {
    std::optional<int16_t> choice;
    uint32_t flags;
    int32_t mode;
  };
  // The model's PCLCapabilities has bits 0 and 1 set.
  const Case cases[] = {
      {3, 0, GJobDriver::kRaster},
      {2, 0, GJobDriver::kGrayRaster},
      {1, 0x200000, GJobDriver::kNormal},
      {std::nullopt, 0x200000, GJobDriver::kRaster},
      {std::nullopt, 0x400000, GJobDriver::kGrayRaster},
      {7, 0, GJobDriver::kNormal},
      {std::nullopt, 0x04000000, GJobDriver::kNormal},
      {1, 0x08000000, GJobDriver::kRaster},
  };
  for (const Case& c : cases) {
    UseSettings(c.choice ? Options({{attr::kRasterizationChoice, *c.choice}}) : Options({}));
    driver_->SetApplicationFlags(c.flags);
    EXPECT_EQ(driver_->StartJob(), 0);
    EXPECT_EQ(driver_->GetRenderingMode(), c.mode) << c.choice.value_or(-1) << " " << c.flags;
  }
  UseSettings(Options({{attr::kRasterizationChoice, 2}}));
  driver_->SetApplicationFlags(0);
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_EQ(driver_->IsRasterMode(0), 1);
  EXPECT_EQ(driver_->IsRasterMode(1), 0);
}

TEST_F(JobDriverTest, ThePostScriptFontOptionsSetTheDownloadModes) {
  LOAD_MODEL_OR_SKIP("z410c", kPostScript);
  // Option 1 sets the download mode: absent gives -1, 0 and 1 stand, and 5 becomes 2. Option 2
  // sets the font mode, where 3 becomes 0. TrueType goes as bitmaps just in the rows with a
  // nonzero font mode.
  struct Case {
    std::optional<int16_t> option1;
    int16_t option2;
    int32_t downloadMode;
    int32_t trueTypeAsBitmap;
    int32_t fontMode;
  };
  // TTAsBitmapSetting is 1 in every case.
  const Case cases[] = {{std::nullopt, 2, -1, 1, 2}, {0, 3, 0, 0, 0}, {1, 1, 1, 1, 1}, {5, 0, 2, 0, 0}};
  for (const Case& c : cases) {
    auto* options = Options({{attr::kTTAsBitmapSetting, 1}, {attr::kPSFontOption2, c.option2}});
    if (c.option1) options->Add(new GValueAttribute(*c.option1, attr::kPSFontOption1));
    UseSettings(options);
    EXPECT_EQ(driver_->StartJob(), 0);
    EXPECT_EQ(driver_->IsPostScript(), 1);
    EXPECT_EQ(driver_->GetPostScriptDownloadMode(), c.downloadMode);
    EXPECT_EQ(driver_->IsTrueTypeAsBitmap(), c.trueTypeAsBitmap);
    EXPECT_EQ(driver_->GetPostScriptFontMode(), c.fontMode);
  }
}

TEST_F(JobDriverTest, TheJobSettingsTellADirectlyConnectedPrinter) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  // Kind 1 is a directly connected printer, 3 another port. The start of the name decides, without
  // regard to case: lpt2: counts, while XLPT1: and the too short LP do not.
  struct Case {
    const char16_t* port;
    int16_t kind;
  };
  const Case cases[] = {{u"LPT1:", 1},   {u"USB001", 1},     {u"DOT4_001", 1}, {u"lpt2:", 1},
                        {u"COM1:", 3},   {u"FILE:", 3},      {u"XLPT1:", 3},   {u"LP", 3},
                        {u"IP_10.0.0.7", 3}, {u"", 3}};
  for (const Case& c : cases) {
    driver_->SetNames(u"Office", u"Z410c", c.port);
    std::unique_ptr<MPersistentObject> job = driver_->BuildJobSettings();
    const std::u16string port(c.port);
    EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kPDLItem1012), c.kind) << std::string(port.begin(), port.end());
  }
}

// The quality preset 22 renders gray through the configured tables, others through the fixed
// weighting; a conversion whose data the configuration lacks falls back to the fixed one.
TEST_F(JobDriverTest, TheQualityPresetSelectsTheGrayConversion) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  // Static storage outlives the configuration these bytes go into, whatever GBinaryData does with
  // the pointer.
  static uint8_t weights[kGrayWeightBytes] = {8, 76, 151, 28};
  static uint8_t tables[kGrayTableBytes] = {};
  UseSettings(Options({}));
  driver_->SetGrayConversion(2);
  EXPECT_EQ(driver_->GetGrayConversion(), &GrayFromRGBFixed);
  auto* data = new MPersistentComposite(attr::kGrayConversionData);
  data->Add(new GBinaryData(weights, sizeof(weights), 0, attr::kGrayWeightsData));
  data->Add(new GBinaryData(tables, sizeof(tables), 0, attr::kGrayTablesData));
  driver_->GetConfiguration()->Add(data);
  driver_->SetGrayConversion(2);
  EXPECT_EQ(driver_->GetGrayConversion(), &GrayFromRGBWeighted);
  struct Case {
    int16_t preset;
    GrayConversion conversion;
  };
  // BuildJobSettings chooses anew each time: 5 returns to the fixed weighting although the row
  // before had selected the tables.
  for (const Case& c : {Case{22, &GrayFromRGBTables}, Case{5, &GrayFromRGBFixed}}) {
    UseSettings(Options({{attr::kQualityPresetChoice, c.preset}}));
    std::unique_ptr<MPersistentObject> job = driver_->BuildJobSettings();
    EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kQualityPresetChoice), c.preset);
    EXPECT_EQ(driver_->GetGrayConversion(), c.conversion) << c.preset;
  }
}

}  // namespace
}  // namespace driver::test
