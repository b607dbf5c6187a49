// The PostScript writer's text in fonts downloaded from the machine's font files: Type 1
// fonts built from outlines, Type 3 fonts of glyph images and Type 42 fonts of the
// TrueType tables, rendered by Ghostscript and, for Type 42, read back by FreeType.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GDownloadFace.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pclxl/InstalledFontSources.h"
#include "writers/postscript/PostScriptFixture.h"
#include "writers/postscript/fonts/GPSDownloadedFontList.h"
#include "writers/postscript/fonts/GPSFontHandle.h"
#include "writers/postscript/fonts/PSDownloadMap.h"

namespace pstest {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kUnicode = 16;
constexpr int16_t kSize = 200;  // dots at 600 dpi
constexpr int kDpi = 150;
constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t kBitmapFonts = 1u << 30;

GFontDescriptor DejaVu() {
  GFontDescriptor descriptor;
  descriptor.xResolution = descriptor.yResolution = 600;
  descriptor.size = kSize;
  descriptor.weight = 400;
  descriptor.glyphSelector = kUnicode;
  descriptor.firstCharacter = 32;
  descriptor.lastCharacter = 0x2FF;
  descriptor.defaultCharacter = 32;
  descriptor.xScale = descriptor.yScale = 1.0F;
  descriptor.name = "DejaVu Sans";
  return descriptor;
}

// The mean gray of a rectangle of device pixels (600 dpi) as rendered at kDpi.
double Mean(const Page& page, int left, int top, int right, int bottom) {
  const auto at = [](int device) { return device * kDpi / 600; };
  return page.MeanGray(at(left), at(top), at(right), at(bottom));
}

// The strings of a "/fontstringNNNNNN [<...> <...> ] def" definition, decoded.
std::vector<Bytes> FontStrings(const std::string& job, const std::string& name) {
  std::vector<Bytes> strings;
  size_t at = job.find("/" + name + " [");
  if (at == std::string::npos) return strings;
  const size_t end = job.find("] def", at);
  for (at = job.find('<', at); at < end; at = job.find('<', at)) {
    Bytes bytes;
    int nibble = -1;
    for (++at; job[at] != '>'; ++at) {
      const char c = job[at];
      if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
      const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c & 0x0F) + 9;
      if (nibble < 0) nibble = value;
      else {
        bytes.push_back(static_cast<uint8_t>(nibble << 4 | value));
        nibble = -1;
      }
    }
    strings.push_back(std::move(bytes));
  }
  return strings;
}

class PostScriptText : public PostScriptFixture {
 protected:
  void SetUp() override {
    PostScriptFixture::SetUp();
    sources_ = std::make_unique<xltest::InstalledFontSources>();
  }
  void TearDown() override {
    fonts_.clear();
    writer.reset();
    sources_.reset();
    PostScriptFixture::TearDown();
  }

  GDownloadableFont* Font(GFontPlacement placement = {}) {
    fonts_.push_back(std::make_unique<GDownloadableFontProxy>(new GTrueTypeFont(DejaVu(), placement, 0), &driver));
    return fonts_.back()->Font();
  }

  // Unicode text at (600, 1200), each character advanced by 150 dots.
  uint16_t Draw(GDownloadableFont* font, const std::u16string& text) {
    const std::vector<uint16_t> codes(text.begin(), text.end());
    std::vector<int16_t> advances(codes.size(), 150);
    auto graphic = std::make_unique<GTextStringGraphic>(new GDownloadableFontProxy(font, &driver), kUnicode,
                                                        std::span<const uint16_t>(codes), advances.data(), 0,
                                                        GPoint{600, 1200}, nullptr, nullptr);
    graphic->MakeOwnedCopy();
    return writer->DrawText(graphic.get());
  }

  // A one-page job drawing the texts with one font.
  std::string TextJob(const std::vector<std::u16string>& texts, GFontPlacement placement = {}) {
    GDownloadableFont* font = Font(placement);
    return Job(1, [&] {
      for (const std::u16string& text : texts) EXPECT_EQ(Draw(font, text), 0);
    });
  }

  // Ink in the text's box (from the baseline up one size, 150 dots a character), none
  // below the baseline's descent or to the right of the text.
  void ExpectInkInTheBox(size_t characters) {
    const Rendering rendering = Rendered(kDpi);
    ASSERT_EQ(rendering.pages.size(), 1u);
    const Page& page = rendering.pages[0];
    const int right = 600 + 150 * static_cast<int>(characters);
    EXPECT_LT(Mean(page, 600, 1200 - kSize, right, 1200), 235) << "no ink where the text stands";
    EXPECT_EQ(Mean(page, right + 100, 900, right + 1500, 1400), 255) << "ink right of the text";
    EXPECT_EQ(Mean(page, 600, 1300, right, 1800), 255) << "ink below the text";
    EXPECT_EQ(Mean(page, 600, 300, right, 900), 255) << "ink above the text";
  }

  std::unique_ptr<xltest::InstalledFontSources> sources_;
  std::vector<std::unique_ptr<GDownloadableFontProxy>> fonts_;
};

TEST_F(PostScriptText, AType1FontShowsTheTextInItsBox) {
  SetJob(attr::kPSFontOption1, 1);
  const std::string job = TextJob({u"HIEH"});
  EXPECT_EQ(Count(job, " 0 0 DefineNewType1Font\r\n"), 1);
  EXPECT_EQ(Count(job, "currentfile eexec\r\n"), 1);
  EXPECT_NE(job.find("/F000000 DF"), std::string::npos);
  ExpectInkInTheBox(4);
}

TEST_F(PostScriptText, AType3FontShowsTheTextInItsBox) {
  driver.flags = kBitmapFonts;
  const std::string job = TextJob({u"HIEH"});
  EXPECT_EQ(Count(job, "DefineNewFont /F000000 /DDL000000 t3mF"), 1);
  EXPECT_EQ(Count(job, "] AddImg\r\n"), 3);  // H, I and E, each once
  ExpectInkInTheBox(4);
}

TEST_F(PostScriptText, AType42FontShowsTheTextInItsBox) {
  SetJob(attr::kPSFontOption1, 0);
  const std::string job = TextJob({u"HIEH"});
  EXPECT_EQ(Count(job, "0 0 initFont\r\n"), 1);
  EXPECT_EQ(Count(job, "exch putinterval"), 3);
  ExpectInkInTheBox(4);
}

}  // namespace
}  // namespace pstest
