// The print side's watermark font: the face the document's watermark names, from the
// machine's TrueType files, at the watermark's size and angle.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FreeTypeGlyphs.h"
#include "PrintSideFixture.h"
#include "model/colour/GRGBColor.h"
#include "pipeline/GCommand.h"
#include "pipeline/services/WatermarkDescription.h"
#include "printside/PrintJob.h"
#include "printside/PrintJobDriver.h"
#include "printside/PrintSession.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontPlacement.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"

namespace printsidetest {
namespace watermarktest {

const GPoint kA4Page(4960, 7016);

class WatermarkFontTest : public PrintSideTest {
 protected:
  void SetUp() override {
    PrintSideTest::SetUp();
    session_ = std::make_unique<printside::PrintSession>();
    job_ = std::make_unique<printside::PrintJob>(InstallPrinter("z410c"));
    ASSERT_TRUE(job_->UseDevMode({})) << job_->Problem();
  }
  void TearDown() override {
    job_.reset();
    session_.reset();
    PrintSideTest::TearDown();
  }

  // The watermark the job driver builds for the description (the caller's), or null.
  std::unique_ptr<GCommand> Build(const pipeline::WatermarkDescription& description) {
    printside::PrintJobDriver& driver = *job_->Driver();
    uint32_t handle = driver.CreateWatermarkHandle(description, kA4Page);
    std::unique_ptr<GCommand> built(
        driver.BuildWatermark(description.text, handle, kA4Page, GRGBColor(190, 190, 190, 255), nullptr, 0));
    driver.ReleaseWatermarkHandle(handle);
    return built;
  }

  std::unique_ptr<printside::PrintSession> session_;
  std::unique_ptr<printside::PrintJob> job_;
};

pipeline::WatermarkDescription Draft() {
  pipeline::WatermarkDescription description;
  description.text = OLWString(u"DRAFT");
  description.fontName = OLWString(u"Arial");
  description.height = -200;
  description.weight = 700;
  description.angleMode = 2;  // vertical
  return description;
}

TEST_F(WatermarkFontTest, TheWatermarkIsDrawnInTheFacesTrueTypeFileAtItsSizeAndAngle) {
  const std::unique_ptr<GCommand> built = Build(Draft());
  auto* text = dynamic_cast<GTextStringGraphic*>(built.get());
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->GetFont(), nullptr);
  auto* font = dynamic_cast<GTrueTypeFont*>(text->GetFont()->Font());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Location().path, "truetype/dejavu/DejaVuSans-Bold.ttf");
  EXPECT_EQ(font->Descriptor().size, 200);
  EXPECT_EQ(font->Placement().textAngle.Value(), 90.0F);
  EXPECT_EQ(font->Placement().angleA.Value(), 90.0F) << "the text runs along its angle";
  // The text runs as wide as the bold face's own advances make it.
  const FreeTypeGlyphs bold(kSansBoldFile);
  ASSERT_TRUE(bold.ok());
  int width = 0;
  for (const char16_t c : std::u16string(u"DRAFT")) width += bold.AdvanceAt(c, 200);
  EXPECT_NEAR(text->TotalAdvance(), width, 5);
  // Vertical text stands in the page's middle: its letters' middle at the centre, so its
  // baseline lies right of it by 0.36 of the font's height.
  EXPECT_EQ(text->Position().x, kA4Page.x / 2 + 72);
  EXPECT_NEAR(text->Position().y, kA4Page.y / 2 + width / 2, 3);
}

TEST_F(WatermarkFontTest, AWatermarkWithoutFaceOrSizeIsNotDrawn) {
  pipeline::WatermarkDescription noFace = Draft();
  noFace.fontName = OLWString();
  pipeline::WatermarkDescription noSize = Draft();
  noSize.height = 0;
  pipeline::WatermarkDescription tooLarge = Draft();
  tooLarge.height = -70000;
  for (const pipeline::WatermarkDescription& description : {noFace, noSize, tooLarge}) {
    EXPECT_EQ(Build(description), nullptr);
  }
}

}  // namespace watermarktest
}  // namespace printsidetest
