// The PCL 5 writer's text output: characters in PCL, labels where they cross the clip
// box, runs of fixed-pitch text, and label fonts for texts an 8-bit printer cannot carry.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/GIntList.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/pclxl/InstalledFontSources.h"

namespace pcl5test {
namespace {

constexpr int32_t kRomanSet = 7;

class Pcl5eText : public Pcl5eFixture {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    sources_ = std::make_unique<xltest::InstalledFontSources>();
  }
  void TearDown() override {
    texts_.clear();
    keep_.clear();
    writer.reset();
    sources_.reset();
    Pcl5eFixture::TearDown();
  }
  // The job's first font gets id 1001.
  void Start() {
    GPcl5DownloadedFont::ResetIdCounter();
    ASSERT_EQ(StartDocument(), 0);
    writer->Budget().SetTotal(8u << 20);
    ASSERT_EQ(StartPage(), 0);
    (void)Bytes();
  }

  GDownloadableFont* NewFont(const char* name, int32_t encoding, uint16_t last = 255, int32_t fixedPitch = 0,
                             GFontPlacement placement = {}) {
    GFontDescriptor descriptor;
    descriptor.xResolution = descriptor.yResolution = 600;
    descriptor.size = 100;
    descriptor.ascent = 80;
    descriptor.cellWidth = 60;
    descriptor.weight = 400;
    descriptor.glyphSelector = encoding;
    descriptor.firstCharacter = 32;
    descriptor.lastCharacter = last;
    descriptor.metric14 = fixedPitch;
    descriptor.metric16 = 60;
    descriptor.xScale = descriptor.yScale = 1.0F;
    descriptor.name = name;
    keep_.push_back(std::make_unique<GDownloadableFontProxy>(new GTrueTypeFont(descriptor, placement, 0), &driver));
    return keep_.back()->Font();
  }

  // Codes at (x, y), each advanced by 60 dots.
  GTextStringGraphic& Text(GDownloadableFont* font, int32_t encoding, const std::vector<uint16_t>& codes, int16_t x,
                           int16_t y, int32_t perRun = 0) {
    std::vector<int16_t> advances(codes.size(), 60);
    texts_.push_back(std::make_unique<GTextStringGraphic>(new GDownloadableFontProxy(font, &driver), encoding,
                                                          std::span<const uint16_t>(codes), advances.data(), perRun,
                                                          GPoint{x, y}, nullptr, nullptr));
    texts_.back()->MakeOwnedCopy();
    return *texts_.back();
  }

  std::vector<std::string> Draw(GTextStringGraphic& text) {
    const std::string bytes = BytesOf([&] { EXPECT_EQ(writer->DrawText(&text), 0); });
    const Parsed parsed = Parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.Lines();
  }

  static std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }

  std::unique_ptr<xltest::InstalledFontSources> sources_;
  std::vector<std::unique_ptr<GDownloadableFontProxy>> keep_;
  std::vector<std::unique_ptr<GTextStringGraphic>> texts_;
};

// Lines from the first that starts with the prefix on.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& prefix) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0) return std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(i), lines.end());
  }
  return {};
}

void AddResidentCourier(Pcl5eFixture& fixture) {
  auto* lists = new GDeviceFontListComposite();
  lists->SetId(attr::kDeviceFontLists);
  auto* list = new GDeviceFontList(0);
  GIntList sets(4);
  sets.Append(kRomanSet);
  GDeviceFontDescription::Fields fields;
  fields.name = "Courier";
  fields.data = Esc("~(s0p#PITCHh#HEIGHTv0s0b4099T").c_str();
  fields.primarySymbolSet = kRomanSet;
  fields.weight = 400;
  fields.format = 1;
  fields.storageCode = 1;
  list->Add(GDeviceFontDescription(fields, sets));
  lists->Add(list);
  fixture.AddAttribute(lists);
}

// A proportional font: each character is placed by itself, the first with both
// coordinates, the next ones along the text path only; a second text reuses the download
// and the selection.
TEST_F(Pcl5eText, ProportionalTextIsPlacedCharacterByCharacter) {
  Start();
  GDownloadableFont* arial = NewFont("Arial", kUnicodeText);
  const std::vector<std::string> first = Draw(Text(arial, kUnicodeText, {'H', 'i'}, 600, 600));
  EXPECT_EQ(std::count(first.begin(), first.end(), "ESC*c72E"), 1);
  EXPECT_EQ(std::count(first.begin(), first.end(), "ESC*c105E"), 1);
  EXPECT_EQ(Join(From(first, "ESC(16A")),
            "ESC(16A\nESC(s1P\nESC(s12.00V\nESC(1001X\nESC*p600X\nESC*p600Y\nTEXT \"H\"\nESC*p660X\nTEXT \"i\"\n");
  const std::vector<std::string> again = Draw(Text(arial, kUnicodeText, {'i', 'H'}, 600, 800));
  EXPECT_EQ(Join(again), "ESC(16A\nESC(s1P\nESC(s12.00V\nESC*p600X\nESC*p800Y\nTEXT \"i\"\nESC*p660X\nTEXT \"H\"\n");
}

// A fixed-pitch resident font with advances that end inside the box: one cursor move, and
// the codes as one transparent run because one of them is a control code.
TEST_F(Pcl5eText, FixedPitchTextGoesAsOneTransparentRun) {
  AddResidentCourier(*this);
  Start();
  GDownloadableFont* courier = NewFont("Courier", kRomanSet, 255, 1);
  const std::vector<std::string> lines = Draw(Text(courier, kRomanSet, {'A', 7, 'B'}, 600, 600, 1));
  EXPECT_EQ(Join(lines), "ESC(9G\nESC(s0P\nESC(s10.00H\nESC(s12.00V\nESC(s0S\nESC(s0B\nESC(s4099T\n"
                         "ESC*p600X\nESC*p600Y\nESC&p3X <41 07 42>\n");
  EXPECT_EQ(Join(Draw(Text(courier, kRomanSet, {'C'}, 600, 700, 1))), "ESC*p600X\nESC*p700Y\nTEXT \"C\"\n")
      << "the same font at the same size is not selected again";
}

// Characters crossing the printable area's edge become labels, which the printer clips;
// characters wholly outside it are dropped.
TEST_F(Pcl5eText, CharactersCrossingTheBoxBecomeLabels) {
  SetPageMedia(PaperMedia(2));
  Start();
  const GRect box = writer->TextClipBox();
  GDownloadableFont* arial = NewFont("Arial", kUnicodeText);
  const int16_t x = static_cast<int16_t>(box.right - 90);
  const std::vector<std::string> lines = Draw(Text(arial, kUnicodeText, {'H', 'i', 'j'}, x, 600));
  const std::vector<std::string> labels = From(lines, "LO21");
  ASSERT_FALSE(labels.empty()) << Join(lines);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TEXT \"H\""), 1) << "H lies inside";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("LB", 0) == 0; }), 1)
      << "i crosses the edge, j lies beyond it:\n" << Join(lines);
  EXPECT_NE(Join(labels).find("FI1001"), std::string::npos) << Join(labels);
  EXPECT_NE(Join(labels).find("LB \"i\""), std::string::npos) << Join(labels);
}

// A Unicode text on an 8-bit printer: a label font of download codes, one printer font
// per 256 codes, each with a format 20 header of symbol set 9U.
TEST_F(Pcl5eText, WideTextsOnAnEightBitPrinterUseLabelFonts) {
  Start();
  GDownloadableFont* wide = NewFont("Arial", kUnicodeText, 0xFFFF);
  const std::string bytes = BytesOf([&] { EXPECT_EQ(writer->DrawText(&Text(wide, kUnicodeText, {'H', 0x152}, 600, 1000)), 0); });
  const Parsed parsed = Parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  std::vector<const Command*> headers;
  std::vector<std::string> ids;
  for (const Command& command : parsed.commands) {
    if (command.name == "ESC)sW") headers.push_back(&command);
    if (command.name == "ESC(X") ids.push_back(command.value);
  }
  ASSERT_EQ(headers.size(), 2u) << "pages 0 and 1 of the download codes";
  for (const Command* header : headers) {
    ASSERT_EQ(header->data.size(), 68u);
    EXPECT_EQ(header->data[2], 20);
    EXPECT_EQ(header->data[14] << 8 | header->data[15], 309);
    EXPECT_EQ(header->data[25], 0xFE);
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(parsed.Lines().back(), "ESC&p1X <00>") << "download code 256 is code 0 of its page";
}

// Text at 90 degrees in a TrueType font: the font is selected for the vector language at
// its height, the label direction is set, and every character is a label of its own.
TEST_F(Pcl5eText, RotatedTrueTypeTextIsWrittenAsLabels) {
  Start();
  GFontPlacement turned;
  turned.angleC = 90.0F;
  GDownloadableFont* arial = NewFont("Arial", kUnicodeText, 255, 0, turned);
  const std::vector<std::string> lines = Draw(Text(arial, kUnicodeText, {'H', 'i'}, 600, 600));
  const std::vector<std::string> selection = From(lines, "SD4");
  ASSERT_FALSE(selection.empty()) << Join(lines);
  EXPECT_EQ(selection[0], "SD4,12.00");
  EXPECT_EQ(selection[1], "FI1001");
  EXPECT_NE(Join(selection).find("DI0,8192"), std::string::npos) << Join(selection);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("LB", 0) == 0; }), 2);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("TEXT", 0) == 0; }), 0);
  EXPECT_EQ(writer->LabelDirection(), 90.0F);
}

// A resident font's label is its PCL selection turned into a label font definition.
TEST_F(Pcl5eText, AResidentFontsLabelTakesItsSelection) {
  AddResidentCourier(*this);
  Start();
  const GRect box = writer->TextClipBox();
  GDownloadableFont* courier = NewFont("Courier", kRomanSet, 255, 1);
  const std::vector<std::string> lines =
      Draw(Text(courier, kRomanSet, {'A'}, static_cast<int16_t>(box.right - 30), 600));
  const std::vector<std::string> labels = From(lines, "LO21");
  ASSERT_GE(labels.size(), 3u) << Join(lines);
  EXPECT_EQ(labels[1], "SD2,0,3,10.00,4,12.00,5,0,6,0,7,4099") << Join(labels);
  EXPECT_NE(Join(labels).find("LB \"A\""), std::string::npos) << Join(labels);
}

// A label font character that crosses the box is a label of its own page font; under a
// rotation of 270 the rotation is taken off for it and put back after.
TEST_F(Pcl5eText, LabelFontCharacterUnderARotation) {
  Start();
  writer->EnterVectorMode(0);
  writer->SetRotation(270);
  (void)Bytes();
  const GRect box = writer->TextClipBox();
  GDownloadableFont* wide = NewFont("Arial", kUnicodeText, 0xFFFF);
  const std::vector<std::string> lines =
      Draw(Text(wide, kUnicodeText, {0x152}, static_cast<int16_t>(box.right - 10), 600));
  const std::string all = Join(lines);
  const size_t label = all.find("LO21");
  ASSERT_NE(label, std::string::npos) << all;
  const std::string tail = all.substr(label);
  EXPECT_NE(tail.find("LO21\nRO\nSB1\nFI1001\nLB \"\\x00\""), std::string::npos) << tail;
  EXPECT_NE(tail.find("RO270\nSB\n"), std::string::npos) << tail;
}

}  // namespace
}  // namespace pcl5test
