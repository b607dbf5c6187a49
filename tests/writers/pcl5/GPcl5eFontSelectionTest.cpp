// The PCL 5 writer's font selection and its answers to font questions.

#include <gtest/gtest.h>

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
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"
#include "writers/pcl5/fonts/Pcl5FontSelection.h"
#include "writers/pclxl/InstalledFontSources.h"

namespace pcl5test {
namespace {

constexpr int32_t kRoman8 = 7;  // symbol-set value 295, sent as "(9G"

TEST(Pcl5FontSelectionTexts, SymbolSets) {
  // A symbol-set value is the number times 32 plus the letter's place in the alphabet: 277 = 8 x
  // 32 + 21 is sent as 8U, and 590 = 18 x 32 + 14 as 18N. The encodings in the last row give 0.
  const std::pair<int32_t, uint16_t> values[] = {{1, 1},     {3, 621},   {16, 590},  {17, 619},
                                                 {20, 616},  {21, 616},  {53, 18540}, {55, 460},
                                                 {10, 0},    {0, 0},     {56, 0}};
  for (const auto& [encoding, value] : values) EXPECT_EQ(pcl5font::SymbolSetValue(encoding), value) << encoding;
  EXPECT_EQ(Show(pcl5font::SymbolSetCommand(277)), Show(Esc("~(8U")));
  EXPECT_EQ(Show(pcl5font::SymbolSetCommand(590)), Show(Esc("~(18N")));
}

TEST(Pcl5FontSelectionTexts, PclSelectionsBecomeLabelFonts) {
  // A label font is "SD" followed by pairs of a field number and a value: 1 symbol set, 2 spacing,
  // 3 pitch, 4 height, 5 style, 6 weight, 7 typeface. So 19U becomes 1,629 because 19 x 32 + 21 =
  // 629. Numbers keep their spelling, as 10.00 shows, and fields that the selection leaves out are
  // left out of the label as well.
  const std::pair<const char*, const char*> cases[] = {
      {"~(8U~(s1p12v0s3b4099T", "SD1,277,2,1,4,12,5,0,6,3,7,4099"},
      {"~(19U~(s0p16.67h10.00v1s0b3T", "SD1,629,2,0,3,16.67,4,10.00,5,1,6,0,7,3"},
      {"~(s1p12V", "SD2,1,4,12"},
      {"~(10U", "SD1,341"},
      {"", "SD"},
  };
  for (const auto& [selection, label] : cases) {
    EXPECT_EQ(pcl5font::PclSelectionToLabelFont(Esc(selection)), label) << selection;
  }
}

class Pcl5eFontSelection : public Pcl5eFixture {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    sources_ = std::make_unique<xltest::InstalledFontSources>();
  }
  // The order matters: the proxies were made with a pointer to the driver and go first, then the
  // writer, and the installed font sources go once neither of them is left to use them. The base
  // class cleans up last.
  void TearDown() override {
    proxies_.clear();
    writer.reset();
    sources_.reset();
    Pcl5eFixture::TearDown();
  }

  // Gives the document one device font list holding a single Courier of weight 400. Both tests
  // call it before StartDocument, so the list is in place when the job begins.
  void AddResidentCourier(int32_t format, int32_t storageCode) {
    auto* lists = new GDeviceFontListComposite();
    lists->SetId(attr::kDeviceFontLists);
    auto* list = new GDeviceFontList(0);
    GIntList sets(4);
    sets.Append(kRoman8);
    GDeviceFontDescription::Fields fields;
    fields.name = "Courier";
    // A template for the selection: #PITCH and #HEIGHT are filled in when the font is selected,
    // here with 10.00 and 12.00.
    fields.data = Esc("~(s0p#PITCHh#HEIGHTv0s0b4099T").c_str();
    fields.primarySymbolSet = kRoman8;
    fields.weight = 400;
    fields.format = format;
    fields.fontValue = 100;
    fields.storageCode = storageCode;
    list->Add(GDeviceFontDescription(fields, sets));
    lists->Add(list);
    AddAttribute(lists);
  }

  // Makes a font whose proxy is kept in proxies_ until TearDown. The vector holds pointers, so
  // references returned earlier stay valid when more fonts are added.
  GDownloadableFontProxy& Font(const char* name, int32_t encoding, GFontPlacement placement = {},
                               uint32_t weight = 400) {
    GFontDescriptor descriptor;
    descriptor.xResolution = descriptor.yResolution = 600;
    // 100 dots at 600 per inch are 100 x 72 / 600 = 12 points, the height that the selection
    // commands below carry.
    descriptor.size = 100;
    descriptor.weight = weight;
    descriptor.glyphSelector = encoding;
    descriptor.firstCharacter = 32;
    descriptor.lastCharacter = 255;
    descriptor.xScale = descriptor.yScale = 1.0F;
    descriptor.name = name;
    proxies_.push_back(std::make_unique<GDownloadableFontProxy>(new GTrueTypeFont(descriptor, placement, 0), &driver));
    return *proxies_.back();
  }

  std::unique_ptr<xltest::InstalledFontSources> sources_;
  std::vector<std::unique_ptr<GDownloadableFontProxy>> proxies_;
};

TEST_F(Pcl5eFontSelection, AFontIdIsSelectedOnceUntilItsFontIsDeleted) {
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(Show(BytesOf([&] { writer->SelectFontId(1001); })), Show(Esc("~(1001X")));
  // The writer remembers the selected id, so asking for it again sends nothing.
  EXPECT_EQ(BytesOf([&] { writer->SelectFontId(1001); }), "");
  // Deleting the font also clears the remembered id. Without that the next selection would be
  // skipped and the printer would be left without the font.
  EXPECT_EQ(Show(BytesOf([&] { writer->RemoveFontById(1001); })), Show(Esc("~*c1001d2F")));
  EXPECT_EQ(Show(BytesOf([&] { writer->SelectFontId(1001); })), Show(Esc("~(1001X"))) << "sent again";
  EXPECT_EQ(Show(BytesOf([&] { writer->SetTextPath(-1); })), Show(Esc("~&c-1T")));
  // The text path is remembered in the same way as the font id.
  EXPECT_EQ(BytesOf([&] { writer->SetTextPath(-1); }), "");
}

TEST_F(Pcl5eFontSelection, AResidentFontIsFoundAndSelectedOnceForTwoTexts) {
  AddResidentCourier(1, 1);
  ASSERT_EQ(StartDocument(), 0);
  GDownloadableFontProxy& courier = Font("Courier", kRoman8);
  GPcl5FontHandle* handle = writer->FindResidentFont(courier);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Kind(), GPcl5DownloadedFont::kResidentFont);
  ASSERT_NE(handle->Description(), nullptr);
  EXPECT_EQ(handle->Font().Size(), 2048u) << "one page of codes and the font overhead";
  // A second proxy with the same name, encoding and weight is looked up directly in the list of
  // fonts, where the resident entry must stay hidden from it.
  EXPECT_EQ(writer->FontList().FindFont(Font("Courier", kRoman8, {}, 400)), nullptr)
      << "a font that wants a download does not take the resident one";

  const std::string first = BytesOf([&] { writer->SelectDeviceFont(courier, *handle->Description(), kRoman8); });
  // The symbol set goes first, as 9G because 295 = 9 x 32 + 7, and the filled-in template follows.
  EXPECT_EQ(Show(first), Show(Esc("~(9G~(s0p10.00h12.00v0s0b4099T")));
  // Selecting a device font leaves no font id selected, so a later SelectFontId cannot be skipped
  // by mistake.
  EXPECT_EQ(writer->SelectedFontId(), -1);
  EXPECT_EQ(BytesOf([&] { writer->SelectDeviceFont(courier, *handle->Description(), kRoman8); }), "");

  GFontPlacement refusing;
  // With this flag set, the same Courier that was found above must not be offered.
  refusing.flags = GFontPlacement::kNoResidentFont;
  EXPECT_EQ(writer->FindResidentFont(Font("Courier", kRoman8, refusing)), nullptr);
  EXPECT_EQ(writer->FindResidentFont(Font("Courier", kRoman8, {}, 700)), nullptr) << "another weight";
}

TEST_F(Pcl5eFontSelection, TrueTypeSelectionEmulatesBoldAndItalic) {
  ASSERT_EQ(StartDocument(), 0);
  GFontPlacement bolder;
  // The font itself has weight 400, so a request for 700 and for italic has to be met by the
  // printer's own emulation.
  bolder.requestedWeight = 700;
  bolder.italicRequested = 1;
  GDownloadableFontProxy& font = Font("Arial", kUnicodeText, bolder);
  GPcl5FontHandle* handle = writer->CreateSoftFont(font, kUnicodeText);
  ASSERT_NE(handle, nullptr);
  const std::string id = std::to_string(handle->FontId());
  // The style and weight commands come after the font id, since they alter the font that the id
  // has just selected.
  EXPECT_EQ(Show(BytesOf([&] { writer->SelectTrueTypeFont(font, kUnicodeText); })),
            Show(Esc("~(16A~(s1p12.00V~(" + id + "X~(s1S~(s3B")));

  GDownloadableFontProxy& plain = Font("Arial", kUnicodeText);
  // The clone gives the second proxy the same downloaded font. Its text therefore needs no new id,
  // but it must switch off the bold and italic left on by the first.
  plain.SetAttachment(handle->Clone());
  EXPECT_EQ(Show(BytesOf([&] { writer->SelectTrueTypeFont(plain, kUnicodeText); })),
            Show(Esc("~(16A~(s1p12.00V~(s0S~(s0B"))) << "emulation turned off, the same id not sent again";
}

TEST_F(Pcl5eFontSelection, FontQueries) {
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(writer->QueryFontSupport(Font("Arial", kUnicodeText)), 20u) << "a TrueType download";
  GFontPlacement bolder;
  bolder.requestedWeight = 700;
  // Differs from the plain Arial above in the requested weight alone, and that changes the answer
  // from 20 to 128.
  EXPECT_EQ(writer->QueryFontSupport(Font("Arial", kUnicodeText, bolder)), 128u) << "emulated bold, 8-bit printer";
  EXPECT_EQ(writer->QueryFontSupport(Font("Arial", 17)), 128u) << "double-byte text, 8-bit printer";

  GPageDescriptionDevice::DeviceFontAnswer answer;
  EXPECT_EQ(writer->FindDeviceFont(Font("Arial", kUnicodeText), 3, 0, 0, 400, answer), 4u);
  EXPECT_EQ(writer->FindDeviceFont(Font("Arial", kUnicodeText), 0, 0, 0, 400, answer), 32u);
  EXPECT_EQ(writer->FindDeviceFont(Font("Arial", kUnicodeText), 1, 0, 0, 400, answer), 48u);
  // The same call as the one before except for the 1 ahead of the weight, which asks for italic;
  // the Arial made here is upright.
  EXPECT_EQ(writer->FindDeviceFont(Font("Arial", kUnicodeText), 1, 0, 1, 400, answer), 128u) << "italic wanted";

  // From here on the printer counts as universal, and emulated bold gets the same answer as the
  // plain font did.
  SetCapabilities({0});
  EXPECT_EQ(writer->QueryFontSupport(Font("Arial", kUnicodeText, bolder)), 20u) << "a universal printer";
}

TEST_F(Pcl5eFontSelection, QueriesFindResidentFonts) {
  // Storage code 5 instead of the 1 used in the other test; the code is part of what decides the
  // answer below.
  AddResidentCourier(1, 5);
  ASSERT_EQ(StartDocument(), 0);
  GPageDescriptionDevice::DeviceFontAnswer answer;
  EXPECT_EQ(writer->FindDeviceFont(Font("Courier", kRoman8), 0, 1, 0, 400, answer), 72u) << "on a DIMM";
  // Besides the returned value, the query fills in the description of the font it found.
  EXPECT_NE(answer.description, nullptr);
  EXPECT_TRUE(writer->UsesDeviceFonts());
}

}  // namespace
}  // namespace pcl5test
