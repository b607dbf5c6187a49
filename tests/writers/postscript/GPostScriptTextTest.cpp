// The PostScript writer's text in fonts downloaded from the machine's font files: Type 1
// fonts built from outlines, Type 3 fonts of glyph images and Type 42 fonts of the
// TrueType tables, rendered by Ghostscript and, for Type 42, read back by FreeType.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/values/GPersistableULong.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/GIntList.h"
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
constexpr uint32_t kBitmapFonts = GPostScript::kBitmapFontsFlag;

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

// The plain text of the eexec section that follows `from` in the job.
std::string EexecPlain(const std::string& job, size_t from) {
  const size_t start = job.find("currentfile eexec\r\n", from);
  if (start == std::string::npos) return {};
  const size_t end = job.find(std::string(64, '0'), start);
  Bytes cipher;
  int nibble = -1;
  for (size_t at = start + 19; at < end; ++at) {
    const char c = job[at];
    if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
    const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c & 0x0F) + 9;
    if (nibble < 0) {
      nibble = value;
      continue;
    }
    cipher.push_back(static_cast<uint8_t>(nibble << 4 | value));
    nibble = -1;
  }
  std::string plain;
  uint16_t r = 55665;
  for (uint8_t c : cipher) {
    plain.push_back(static_cast<char>(c ^ (r >> 8)));
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
  }
  return plain;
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

  GDownloadableFont* Font(GFontPlacement placement = {}, const char* name = "DejaVu Sans") {
    GFontDescriptor descriptor = DejaVu();
    descriptor.name = name;
    fonts_.push_back(std::make_unique<GDownloadableFontProxy>(new GTrueTypeFont(descriptor, placement, 0), &driver));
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

  // A printer font list of id 424 with one scalable font for the faces listed, its
  // code 5 named "Coded" and its Unicode set "Unicoded" in the list's name maps.
  void AddResidentFont(const char* faces) {
    auto* lists = new GDeviceFontListComposite();
    lists->SetId(attr::kDeviceFontLists);
    auto* list = new GDeviceFontList(424);
    GIntList sets(4);
    sets.Append(kUnicode);
    GDeviceFontDescription::Fields fields;
    fields.name = faces;
    fields.data = "Helvetica";
    fields.primarySymbolSet = kUnicode;
    fields.weight = 400;
    fields.format = 1;
    fields.extraValue = 5;
    list->Add(GDeviceFontDescription(fields, sets));
    const auto names = [](uint32_t code, const char* name) {
      auto* map = new MAssociationList(0);
      map->Add(new MPersistentAssociation(new GPersistableULong(code), new GStringAttribute(name, 0), 0));
      return map;
    };
    list->SetCodeNames(names(5, "Coded"));
    list->SetAltCodeNames(names(kUnicode, "Unicoded"));
    lists->Add(list);
    AddAttribute(lists);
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

TEST_F(PostScriptText, TheSameTextTwiceSendsItsGlyphsOnce) {
  SetJob(attr::kPSFontOption1, 1);
  const std::string job = TextJob({u"AB", u"AB"});
  const std::string batch = EexecPlain(job, job.find(" 0 0 DefineNewType1Font\r\n"));
  EXPECT_EQ(batch.find("/DDL000000 findfont dup /Private get begin /CharStrings get begin/G41 "), 4u);
  EXPECT_NE(batch.find(" ND /G42 "), std::string::npos);
  EXPECT_EQ(batch.substr(batch.size() - 39), " ND end end mark currentfile closefile ");
  EXPECT_EQ(Count(job, " 0 0 DefineNewType1Font\r\n"), 1);
  EXPECT_EQ(Count(job, "currentfile eexec\r\n"), 1);
  EXPECT_EQ(Count(job, "/F000000 DF"), 2);
  EXPECT_EQ(Count(job, "SH\r\n") + Count(job, "XS\r\n"), 2);
}

TEST_F(PostScriptText, SixteenBitTextIsShownInOneRunPerBlockWithEveryCharacterInItsPlace) {
  SetJob(attr::kPSFontOption1, 1);
  // Omega and pi get download codes of block 1; the Latin letters stay in block 0.
  const std::string job = TextJob({u"H\u03A9H\u03C0"});
  EXPECT_EQ(Count(job, " 1 0 DefineNewType1Font\r\n"), 1);
  EXPECT_EQ(Count(job, "/F000000 DF"), 1);
  EXPECT_EQ(Count(job, "/F000001 DF"), 1);
  // Block 0's run: H, H with the skipped characters' advances added; block 1's run starts
  // at the omega's place.
  EXPECT_NE(job.find("<4848> [300 300 ] 0  XS"), std::string::npos);
  EXPECT_NE(job.find("<2122> [300 150 ] 0  XS"), std::string::npos);
  ExpectInkInTheBox(4);
}

TEST_F(PostScriptText, AnEvictedFontRemovesItsOwnBlocksAndSendsItsGlyphsAgain) {
  SetJob(attr::kPSFontOption1, 1);
  // With placement value 6 at 4 the requested weight tells the two fonts apart.
  GFontPlacement regular;
  regular.value6 = 4;
  GDownloadableFont* first = Font(regular);
  GFontPlacement bold = regular;
  bold.requestedWeight = 700;
  GDownloadableFont* second = Font(bold);
  const std::string job = Job(1, [&] {
    EXPECT_EQ(Draw(first, u"H"), 0);
    EXPECT_EQ(Draw(second, u"H"), 0);
    auto* handle = dynamic_cast<GPSFontHandle*>(second->Attachment());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(std::string(handle->Name().Data(), handle->Name().Length()), "1TTDejaVu Sans");
    handle->Free();
    EXPECT_FALSE(writer->DownloadMap()->IsDefined(1, 0));
    EXPECT_TRUE(writer->DownloadMap()->IsDefined(0, 0));
    EXPECT_EQ(Draw(second, u"H"), 0);
  });
  EXPECT_EQ(Count(job, "/F001000 /DDL001000 t1mF %Font Delete \r\n"), 1);
  EXPECT_EQ(Count(job, "%Font Delete"), 1);
  EXPECT_EQ(Count(job, " 0 1 DefineNewType1Font\r\n"), 2);
  EXPECT_EQ(Count(job, "currentfile eexec\r\n"), 3);
  Rendered(kDpi);
}

TEST_F(PostScriptText, AType42EntryIsFoundOnlyThroughItsFontsAttachment) {
  SetJob(attr::kPSFontOption1, 0);
  GDownloadableFont* first = Font();
  GDownloadableFont* twin = Font();  // the same description, another font object
  const std::string job = Job(1, [&] {
    EXPECT_EQ(Draw(first, u"H"), 0);
    EXPECT_EQ(Draw(first, u"H"), 0);
    EXPECT_EQ(Draw(twin, u"H"), 0);
  });
  EXPECT_EQ(Count(job, "0 0 initFont\r\n"), 1);
  EXPECT_EQ(Count(job, "1 0 initFont\r\n"), 1);
  EXPECT_EQ(Count(job, "exch putinterval"), 2);
}

// The Type 42 font of a download-face command carries the font's own tables: taken back
// out of the PostScript they make a font FreeType reads as the original.
TEST_F(PostScriptText, AType42FontsTablesReadBackAsTheOriginalFont) {
  SetJob(attr::kPSFontOption1, 0);
  GDownloadableFont* font = Font();
  const std::string job = Job(1, [&] {
    GDownloadFace command(new GDownloadableFontProxy(font, &driver), 0);
    EXPECT_EQ(writer->DownloadFace(&command), 0);
    EXPECT_EQ(Draw(font, u"HIEH"), 0);
  });
  EXPECT_EQ(Count(job, "exch putinterval"), 0);  // every glyph went with the font
  const std::vector<Bytes> strings = FontStrings(job, "fontstring000000");
  ASSERT_GE(strings.size(), 2u);
  Bytes sfnt;
  for (const Bytes& string : strings) sfnt.insert(sfnt.end(), string.begin(), string.end());
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face sent = nullptr;
  FT_Face original = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library, sfnt.data(), static_cast<FT_Long>(sfnt.size()), 0, &sent), 0);
  ASSERT_EQ(FT_New_Face(library, kDejaVuSansFile, 0, &original), 0);
  EXPECT_EQ(sent->num_glyphs, original->num_glyphs);
  for (FT_UInt glyph : {1u, 36u, 43u, 500u, static_cast<FT_UInt>(original->num_glyphs - 1)}) {
    FT_Fixed a = 0;
    FT_Fixed b = 0;
    ASSERT_EQ(FT_Get_Advance(sent, glyph, FT_LOAD_NO_SCALE, &a), 0);
    ASSERT_EQ(FT_Get_Advance(original, glyph, FT_LOAD_NO_SCALE, &b), 0);
    EXPECT_EQ(a, b) << glyph;
    ASSERT_EQ(FT_Load_Glyph(sent, glyph, FT_LOAD_NO_SCALE), 0) << glyph;
    const long points = sent->glyph->outline.n_points;
    ASSERT_EQ(FT_Load_Glyph(original, glyph, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(points, original->glyph->outline.n_points) << glyph;
  }
  FT_Done_Face(sent);
  FT_Done_Face(original);
  FT_Done_FreeType(library);
  ExpectInkInTheBox(4);
}

TEST_F(PostScriptText, ADownloadFaceSendsABitmapFontsImagesAsType3) {
  driver.flags = kBitmapFonts;
  GDownloadableFont* font = Font();
  const std::string job = Job(1, [&] {
    GDownloadFace command(new GDownloadableFontProxy(font, &driver), 0);
    EXPECT_EQ(writer->DownloadFace(&command), 0);
  });
  EXPECT_EQ(Count(job, "DefineNewFont /F000000 /DDL000000 t3mF \r\n"), 1);
  EXPECT_EQ(Count(job, "] AddImgStd"), 256);
  Rendered(kDpi);
}

// The printer's own font stands for the faces its description lists, each followed by a
// comma; it is shown through a copy with the encoding of the text, sent once.
TEST_F(PostScriptText, AResidentFontServesTheFacesItsDescriptionLists) {
  AddResidentFont("Alpha,Beta,");
  GDownloadableFont* alpha = Font({}, "Alpha");
  GDownloadableFont* beta = Font({}, "Beta");
  GDownloadableFont* alphaBold = Font({}, "Alpha Bold");
  std::string job = Job(1, [&] {
    EXPECT_EQ(Draw(alpha, u"HIEH"), 0);
    EXPECT_EQ(Draw(beta, u"HIEH"), 0);
  });
  EXPECT_EQ(Count(job, "mappings 0 ["), 1);
  EXPECT_EQ(Count(job, "(Helvetica000) DF"), 2);
  EXPECT_EQ(Count(job, "0 0 DefineNewType1Font\r\n") + Count(job, "DefineNewFont /F"), 0);
  ExpectInkInTheBox(4);
  channel = std::make_unique<pipeline::test::MemoryOutputChannel>();
  (void)channel->StartDocument(OLWString(u"Doc"));
  job = Job(1, [&] { EXPECT_EQ(Draw(alphaBold, u"H"), 0); });
  EXPECT_EQ(Count(job, "(Helvetica000) DF"), 0);
  EXPECT_EQ(Count(job, " DF "), 1);
  EXPECT_NE(job.find("/F000000 DF"), std::string::npos) << "font ids rise over the writer's jobs";
}

// A bold request on a regular outline font emboldens the text by 0.029909 of the size;
// an italic request slants it. Bitmap fonts are drawn as rendered.
TEST_F(PostScriptText, BoldAndItalicRequestsEmboldenAndSlantOutlineFonts) {
  SetJob(attr::kPSFontOption1, 1);
  GFontPlacement placement;
  placement.requestedWeight = 700;
  placement.italicRequested = 1;
  std::string job = TextJob({u"HI"}, placement);
  EXPECT_NE(job.find("[  200  0  63.2459 -200  0 0 ]  0  /F000000 DF"), std::string::npos);
  EXPECT_NE(job.find("] 5  XS"), std::string::npos);
  placement.value6 = 4;
  channel = std::make_unique<pipeline::test::MemoryOutputChannel>();
  (void)channel->StartDocument(OLWString(u"Doc"));
  job = TextJob({u"HI"}, placement);
  EXPECT_NE(job.find("[  200  0  0 -200  0 0 ]  0  /F00"), std::string::npos);
  driver.flags = kBitmapFonts;
  placement.value6 = 0;
  channel = std::make_unique<pipeline::test::MemoryOutputChannel>();
  (void)channel->StartDocument(OLWString(u"Doc"));
  job = TextJob({u"HI"}, placement);
  EXPECT_NE(job.find("[  200  0  0 -200  0 0 ]  0  /F00"), std::string::npos);
  EXPECT_NE(job.find("] 0  XS"), std::string::npos);
}

// The print side's questions: outline fonts go as outlines, bitmap-only fonts (the CJK
// faces come from files of other outlines) as bitmaps unless a printer font serves them,
// far-east fonts are left to the print side.
TEST_F(PostScriptText, FontQuestionsAnswerHowAFontReachesThePrinter) {
  const auto proxy = [this](const char* name, int32_t characterSet = kUnicode, int32_t metric22 = 0) {
    GFontDescriptor descriptor = DejaVu();
    descriptor.name = name;
    descriptor.glyphSelector = characterSet;
    descriptor.metric22 = metric22;
    fonts_.push_back(std::make_unique<GDownloadableFontProxy>(new GTrueTypeFont(descriptor, {}, 0), &driver));
    return fonts_.back().get();
  };
  const GDownloadableFontProxy& outline = *proxy("DejaVu Sans");
  const GDownloadableFontProxy& bitmap = *proxy("MS Gothic");
  EXPECT_EQ(writer->QueryFontSupport(outline), 16u + 4u);
  EXPECT_EQ(writer->QueryFontSupport(bitmap), 32u);
  EXPECT_EQ(writer->QueryFontSupport(*proxy("MS Gothic", 17)), 128u);
  EXPECT_EQ(writer->QueryFontSupport(*proxy("DejaVu Sans", kUnicode, 1)), 128u);
  GPageDescriptionDevice::DeviceFontAnswer answer;
  EXPECT_EQ(writer->FindDeviceFont(bitmap, 0, 0, 0, 0, answer), 32u);
  EXPECT_EQ(writer->FindDeviceFont(bitmap, 2, 0, 0, 0, answer), 48u);
  EXPECT_EQ(writer->FindDeviceFont(bitmap, 3, 0, 0, 0, answer), 4u);
  EXPECT_EQ(writer->FindDeviceFont(*proxy("DejaVu Sans", kUnicode, 1), 1, 0, 0, 0, answer), 128u);
  EXPECT_EQ(writer->FindDeviceFont(*proxy("DejaVu Sans", kUnicode, 1), 0, 0, 0, 0, answer), 32u);

  AddResidentFont("MS Gothic,");
  EXPECT_EQ(writer->QueryFontSupport(bitmap), 8u);
  EXPECT_TRUE(writer->UsesDeviceFonts());
  EXPECT_EQ(writer->FindDeviceFont(bitmap, 0, 0, 0, 0, answer), 8u);
  EXPECT_EQ(answer.name, "Coded");
  ASSERT_NE(answer.description, nullptr);
  EXPECT_EQ(answer.description->Data(), "Helvetica");
  EXPECT_EQ(writer->FindDeviceFont(bitmap, 1, 1, 0, 0, answer), 8u);
  EXPECT_EQ(answer.name, "Unicoded");
  EXPECT_EQ(writer->FindDeviceFont(outline, 0, 0, 0, 0, answer), 32u);
  EXPECT_EQ(answer.description, nullptr);
}

}  // namespace
}  // namespace pstest
