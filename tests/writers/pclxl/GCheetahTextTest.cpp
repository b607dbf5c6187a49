// The PCL XL writer's text: fonts downloaded from the machine's font files, read back
// with the test reader and held against FreeType's reading of the same files.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/graphics/GRasterOperation.h"
#include "pipeline/commands/GJobAbort.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/GIntList.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GTextEscapements.h"
#include "writers/fonts/text/GTextString.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pclxl/CheetahFixture.h"
#include "writers/pclxl/InstalledFontSources.h"
#include "writers/pclxl/fonts/GXLCharCodeMapper.h"
#include "writers/pclxl/fonts/XLFontData.h"

namespace xltest {
namespace {

using ByteVector = std::vector<uint8_t>;

// Encoding numbers, not symbol set numbers: SymbolSetsByEncoding expects 16 to give symbol set 590
// and 17 to give 619.
constexpr int32_t kUnicode = 16;
constexpr int32_t kShiftJis = 17;
// 12 points are 12/72 of an inch, and 600 * 12 / 72 = 100 dots.
constexpr int16_t kTwelvePoints = 100;  // at 600 dots per inch
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// kText and kFontName are both 0xA8 without clashing: one is compared with an operation's op, the
// other is looked up among an operation's attributes.
constexpr uint8_t kBeginFontHeader = 0x4F;
constexpr uint8_t kReadFontHeader = 0x50;
constexpr uint8_t kReadChar = 0x53;
constexpr uint8_t kSetFont = 0x6F;
constexpr uint8_t kText = 0xA8;
constexpr uint16_t kCharCode = 0xA2;
constexpr uint16_t kFontName = 0xA8;

// FreeType's own tables and glyphs of a font file.
class FreeTypeFont {
 public:
  // If the library fails to start, the face is not tried. If only the face fails, library_ stays
  // set and is still released by the destructor.
  explicit FreeTypeFont(const char* path) {
    if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, path, 0, &face_) != 0) face_ = nullptr;
  }
  // The face goes first, because FT_Done_FreeType also destroys the faces of its library and a
  // later FT_Done_Face would touch freed memory.
  ~FreeTypeFont() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  // A copy would hold the same two handles and release them a second time.
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  bool ok() const { return face_ != nullptr; }
  // The first call passes no buffer and a length of 0, which makes FreeType report the table's
  // size; the second fills the buffer. A table that is absent comes back empty, so callers test
  // the size before they index.
  ByteVector Table(const char tag[4]) const {
    const FT_ULong name = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_, name, 0, nullptr, &length) != 0) return {};
    ByteVector bytes(length);
    if (FT_Load_Sfnt_Table(face_, name, 0, bytes.data(), &length) != 0) return {};
    return bytes;
  }
  // Gives glyph 0 for a character the font lacks. FT_New_Face has already selected a Unicode
  // charmap where the file has one.
  uint16_t GlyphOf(uint32_t unicode) const { return static_cast<uint16_t>(FT_Get_Char_Index(face_, unicode)); }
  // The glyph's outline data as the file holds it.
  ByteVector GlyphData(uint16_t glyph) const {
    // The offsets are read from loca unchecked, so the font must have loca and glyf tables and the
    // glyph must be one of its own.
    const ByteVector head = Table("head");
    const ByteVector loca = Table("loca");
    const ByteVector glyf = Table("glyf");
    // Byte 51 is the low byte of head's big-endian loca format: 1 means four-byte offsets, 0 means
    // two-byte offsets stored halved. A short entry of 0x01 0x20 is 0x120 * 2 = byte 576 of glyf.
    const bool longOffsets = head.size() > 51 && head[51] == 1;
    const auto offset = [&](size_t i) -> size_t {
      if (longOffsets) return size_t(loca[4 * i]) << 24 | size_t(loca[4 * i + 1]) << 16 | loca[4 * i + 2] << 8 | loca[4 * i + 3];
      return (size_t(loca[2 * i]) << 8 | loca[2 * i + 1]) * 2;
    };
    // The outline ends where the next glyph's begins. loca has one entry more than there are
    // glyphs, so this holds for the last glyph too; a glyph without an outline has two equal
    // offsets and gives an empty vector.
    return ByteVector(glyf.begin() + static_cast<ptrdiff_t>(offset(glyph)),
                      glyf.begin() + static_cast<ptrdiff_t>(offset(glyph + 1u)));
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The character range does not bound what a text may send: the double-byte tests use 0x93FA, which
// is 37882 and far above lastCharacter.
GFontDescriptor Description(const char* face, int32_t encoding) {
  GFontDescriptor descriptor;
  descriptor.xResolution = descriptor.yResolution = 600;
  descriptor.size = kTwelvePoints;
  descriptor.weight = 400;
  descriptor.glyphSelector = encoding;
  descriptor.firstCharacter = 32;
  descriptor.lastCharacter = 2031;  // 2000 codes
  descriptor.defaultCharacter = 32;
  descriptor.xScale = descriptor.yScale = 1.0F;
  descriptor.name = face;
  return descriptor;
}

class CheetahText : public CheetahFixture {
 protected:
  // A fatal failure here makes gtest skip the test body but still run TearDown, so TearDown has to
  // cope with a setup that stopped halfway.
  void SetUp() override {
    CheetahFixture::SetUp();
    sources_ = std::make_unique<InstalledFontSources>();
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
  }
  // The order matters: the font proxies refer to the driver and go first, then the writer, and the
  // font sources last of the three. Texts are locals of the test body and are already gone by now.
  void TearDown() override {
    fonts_.clear();
    writer.reset();
    sources_.reset();
    CheetahFixture::TearDown();
  }

  // A font of the job, kept for the test; each text holds it through a proxy of its own.
  GDownloadableFont* Font(const char* face, int32_t encoding, GFontPlacement placement = {}) {
    // Each call makes a new font object, even for a face used before; the transparency test
    // depends on that. The proxy kept in fonts_ holds the font until TearDown, so the returned
    // pointer can be used throughout the test and must not be deleted by it.
    fonts_.push_back(std::make_unique<GDownloadableFontProxy>(
        new GTrueTypeFont(Description(face, encoding), placement, 0), &driver));
    return fonts_.back()->Font();
  }

  // A run of 16-bit codes at (300, 400), each advanced by 40 dots.
  std::unique_ptr<GTextStringGraphic> Text(GDownloadableFont* font, int32_t encoding,
                                           const std::vector<uint16_t>& codes) {
    // 40 is the character code of "(", which is why the expected dumps show XSpacingData as one
    // "(" for each character.
    std::vector<int16_t> advances(codes.size(), 40);
    auto text = std::make_unique<GTextStringGraphic>(new GDownloadableFontProxy(font, &driver), encoding,
                                                     std::span<const uint16_t>(codes), advances.data(), 0,
                                                     GPoint{300, 400}, nullptr, nullptr);
    // Must happen before returning: advances ends with this function and codes is usually a
    // temporary of the caller's expression, while the text is drawn later.
    text->MakeOwnedCopy();
    return text;
  }

  // Double-byte text as its bytes, each advanced by 20 dots.
  std::unique_ptr<GTextStringGraphic> ByteText(GDownloadableFont* font, int32_t encoding, const ByteVector& bytes) {
    // The advances go by byte, so a double-byte character moves 20 + 20 = 40 dots and again shows
    // as a single "(" in the dumps.
    std::vector<int16_t> advances(bytes.size(), 20);
    auto text = std::make_unique<GTextStringGraphic>(new GDownloadableFontProxy(font, &driver), encoding,
                                                     std::span<const uint8_t>(bytes), advances.data(), 0,
                                                     GPoint{300, 400}, nullptr, nullptr);
    text->MakeOwnedCopy();
    return text;
  }

  // Returns only what this one text sent. The first flush pushes out earlier output, so that it is
  // not counted as the text's; the second brings the text's own bytes into the channel before they
  // are cut out. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  Parsed Draw(GTextStringGraphic& text) {
    XLFlushStream(writer->Stream());
    const size_t before = channel->bytes.size();
    EXPECT_EQ(writer->DrawText(&text), 0);
    XLFlushStream(writer->Stream());
    return Parse(ByteVector(channel->bytes.begin() + static_cast<ptrdiff_t>(before), channel->bytes.end()), false);
  }

  // The pointers lead into parsed.operations, so parsed must outlive them. All(Draw(...), op) on a
  // temporary works only within the same full expression; keeping its result would leave dangling
  // pointers.
  static std::vector<const Operation*> All(const Parsed& parsed, uint8_t op) {
    std::vector<const Operation*> found;
    for (const Operation& o : parsed.operations) {
      if (o.op == op) found.push_back(&o);
    }
    return found;
  }

  // The height and width of each bitmap character a text sent.
  static std::vector<std::pair<int, int>> CharacterSizes(const Parsed& parsed) {
    // Holds for bitmap characters only: bytes 6 and 7 are the width and 8 and 9 the height,
    // big-endian. In a TrueType character bytes 8 and 9 are the glyph number instead. The pairs
    // are height first, the reverse of their order in the data.
    std::vector<std::pair<int, int>> sizes;
    for (const auto* character : All(parsed, kReadChar)) {
      const ByteVector& glyph = character->data;
      if (glyph.size() >= 10) sizes.emplace_back(glyph[8] << 8 | glyph[9], glyph[6] << 8 | glyph[7]);
    }
    return sizes;
  }

  // The parser delivers the name as an array of numbers, one for each character. A missing
  // attribute gives an empty string, so a comparison fails instead of following a null pointer.
  static std::string Name(const Operation& op) {
    const Attribute* name = op.Find(kFontName);
    std::string text;
    if (name != nullptr) {
      for (double c : name->value.numbers) text += static_cast<char>(c);
    }
    return text;
  }

  std::unique_ptr<InstalledFontSources> sources_;
  std::vector<std::unique_ptr<GDownloadableFontProxy>> fonts_;
};

TEST_F(CheetahText, AFirstTextDownloadsTheHeaderTheDefaultGlyphAndItsCharacters) {
  GDownloadableFont* arial = Font("Arial", kUnicode);
  // The repeated A checks that a character is downloaded once: three codes lead to two ReadChar
  // operations beside the default glyph's.
  auto text = Text(arial, kUnicode, {'A', 'b', 'A'});
  const Parsed parsed = Draw(*text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const std::string dump = Dump(parsed);
  EXPECT_EQ(OperatorNames(parsed),
            (std::vector<std::string>{"NewPath", "BeginFontHeader", "ReadFontHeader", "EndFontHeader", "BeginChar",
                                      "ReadChar", "EndChar", "BeginChar", "ReadChar", "ReadChar", "EndChar",
                                      "SetFont", "SetCursor", "Text"}))
      << dump;
  // A download's name is its running number, then TT for TrueType or BM for bitmaps, then the face
  // name.
  EXPECT_NE(dump.find("BeginFontHeader FontName=\"0TTArial\" FontFormat=ub(0)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("SetFont FontName=\"0TTArial\" CharSize=r(100) SymbolSet=u16(2)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("SetCursor Point=s16xy(300,400)\nText TextData=\"AbA\" XSpacingData=\"(((\""),
            std::string::npos)
      << dump;

  // The header: 2000 codes declared as 1024, TrueType, the font's head table as the file
  // holds it in the table segment.
  FreeTypeFont freeType(kDejaVuSans);
  ASSERT_TRUE(freeType.ok());
  const ByteVector& header = All(parsed, kReadFontHeader)[0]->data;
  ASSERT_GT(header.size(), 26u);
  // Byte 4 is 1 for TrueType here and 254 in the bitmap header of the numbering test. 0x0400 is
  // the 1024, and GT opens the segment that holds the font's tables.
  EXPECT_EQ(ByteVector(header.begin(), header.begin() + 10), (ByteVector{0, 0, 0, 2, 1, 0, 0x04, 0x00, 'G', 'T'}));
  EXPECT_EQ(header.size() % 4, 0u);
  const ByteVector head = freeType.Table("head");
  ASSERT_FALSE(head.empty());
  // head's checksum adjustment and modification date may differ in a subset; the rest may not.
  EXPECT_NE(std::search(header.begin(), header.end(), head.begin() + 12, head.begin() + 28), header.end());

  // Each character carries its glyph as the file holds it, after a class 1 header.
  const auto chars = All(parsed, kReadChar);
  ASSERT_EQ(chars.size(), 3u);
  // The default glyph comes first under the code 0xFFFF, which is no character to look up in
  // FreeType, so the loop below starts at 1.
  EXPECT_EQ(chars[0]->Number(kCharCode), 0xFFFF);
  for (size_t i = 1; i < 3; ++i) {
    const uint16_t code = static_cast<uint16_t>(chars[i]->Number(kCharCode));
    SCOPED_TRACE(code);
    const uint16_t glyph = freeType.GlyphOf(code);
    const ByteVector outline = freeType.GlyphData(glyph);
    const ByteVector& data = chars[i]->data;
    // Ten bytes precede the outline. The size field at bytes 2 and 3 counts itself and what
    // follows, but not the two bytes before it: an outline of 100 bytes gives 110 bytes of data
    // and a size of 108. Bytes 4 to 7 are not compared.
    ASSERT_EQ(data.size(), outline.size() + 10);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 1);
    EXPECT_EQ(data[2] << 8 | data[3], static_cast<int>(outline.size() + 8));
    EXPECT_EQ(data[8] << 8 | data[9], glyph);
    EXPECT_EQ(ByteVector(data.begin() + 10, data.end()), outline);
  }
}

TEST_F(CheetahText, ALaterTextSendsOnlyNewCharactersAndNoSecondSelection) {
  GDownloadableFont* arial = Font("Arial", kUnicode);
  auto first = Text(arial, kUnicode, {'A', 'b'});
  ASSERT_TRUE(Draw(*first).ok());
  auto second = Text(arial, kUnicode, {'b', 'c'});
  const Parsed parsed = Draw(*second);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // The font header, b and SetFont are all absent: the first text downloaded the font and its b,
  // and the font is still the selected one.
  EXPECT_EQ(OperatorNames(parsed),
            (std::vector<std::string>{"NewPath", "BeginChar", "ReadChar", "EndChar", "SetCursor", "Text"}));
  EXPECT_EQ(All(parsed, kReadChar)[0]->Number(kCharCode), 'c');

  // Removing the current font makes the next text select it again.
  EXPECT_EQ(writer->RemoveFont(OLCString("0TTArial")), 0);
  auto third = Text(arial, kUnicode, {'c'});
  const Parsed again = Draw(*third);
  EXPECT_EQ(All(again, kSetFont).size(), 1u) << Dump(again);
}

TEST_F(CheetahText, DownloadedFontsAreNumberedAcrossJobsUntilAnAbort) {
  auto text = Text(Font("Arial", kUnicode), kUnicode, {'A'});
  const Parsed first = Draw(*text);
  ASSERT_EQ(All(first, kBeginFontHeader).size(), 1u);
  EXPECT_EQ(Name(*All(first, kBeginFontHeader)[0]), "0TTArial");
  // A font without TrueType outlines is drawn as bitmaps at the session's resolution.
  auto gothic = ByteText(Font("MS Gothic", kShiftJis), kShiftJis, {0x93, 0xFA});
  const Parsed bitmap = Draw(*gothic);
  ASSERT_TRUE(bitmap.ok()) << bitmap.error;
  ASSERT_EQ(All(bitmap, kBeginFontHeader).size(), 1u);
  EXPECT_EQ(Name(*All(bitmap, kBeginFontHeader)[0]), "1BMMS Gothic");
  // After the 8 fixed bytes comes a BR segment of 4 bytes holding 0x0258 twice, 600 by 600 dots
  // per inch, and then the closing segment 0xFFFF of length 0.
  EXPECT_EQ(All(bitmap, kReadFontHeader)[0]->data,
            (ByteVector{0, 0, 0, 2, 254, 0, 0x04, 0x00, 'B', 'R', 0, 0, 0, 4, 0x02, 0x58, 0x02, 0x58, 0xFF, 0xFF,
                        0, 0, 0, 0}));
  const auto glyphs = All(bitmap, kReadChar);
  ASSERT_EQ(glyphs.size(), 1u);
  const ByteVector& glyph = glyphs[0]->data;
  ASSERT_GE(glyph.size(), 10u);
  const int width = glyph[6] << 8 | glyph[7];
  const int height = glyph[8] << 8 | glyph[9];
  EXPECT_GT(width, 20);
  // Rows are padded to whole bytes after a 10-byte header: a glyph 64 wide and 50 high would take
  // 10 + 8 * 50 = 410 bytes.
  EXPECT_EQ(glyph.size(), size_t(10 + (width + 7) / 8 * height));

  // The job ends: its fonts are removed; the next job goes on counting.
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  const std::string ended = Dump(Read());
  EXPECT_NE(ended.find("RemoveFont FontName=\"0TTArial\""), std::string::npos);
  EXPECT_NE(ended.find("RemoveFont FontName=\"1BMMS Gothic\""), std::string::npos);
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  // Arial took number 0 and MS Gothic 1 in the job before, so this download is number 2 although
  // it is the first of its document.
  auto next = Text(Font("Courier New", kUnicode), kUnicode, {'x'});
  EXPECT_EQ(Name(*All(Draw(*next), kBeginFontHeader)[0]), "2TTCourier New");

  // An abort starts the numbers again.
  ASSERT_EQ(Put(new GJobAbort()), 0);
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  auto after = Text(Font("Times New Roman", kUnicode), kUnicode, {'y'});
  EXPECT_EQ(Name(*All(Draw(*after), kBeginFontHeader)[0]), "0TTTimes New Roman");
}

TEST_F(CheetahText, SixteenBitCodesGoOutAsDownloadCodesWithTheirSpacing) {
  auto text = Text(Font("Arial", kUnicode), kUnicode, {0x0416, 'A'});
  const Parsed parsed = Draw(*text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const auto texts = All(parsed, kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Find(0xAB)->value.type, "u16");
  // 0x0416 does not fit a byte and gets the first download code, 256, while A keeps its own 65.
  // The one wide code makes the whole run go out as 16-bit values.
  EXPECT_EQ(texts[0]->Find(0xAB)->value.numbers, (std::vector<double>{256, 65}));
  const auto chars = All(parsed, kReadChar);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[1]->Number(kCharCode), 256);
  FreeTypeFont freeType(kDejaVuSans);
  // The glyph number still comes from the Unicode value 0x0416; the download code 256 only names
  // the character within the printer's font.
  EXPECT_EQ(chars[1]->data[8] << 8 | chars[1]->data[9], freeType.GlyphOf(0x0416));
}

// With a transparent raster operation the text is drawn inside the transparency bracket.
// The second text's font is another font of the same face: it finds the one downloaded.
TEST_F(CheetahText, TransparentTextIsBracketedByTheTransparencyModes) {
  auto text = Text(Font("Arial", kUnicode), kUnicode, {'A'});
  ASSERT_TRUE(Draw(*text).ok());
  GRasterOperation transparent(0xA0CC, 1, 0);
  ASSERT_EQ(writer->SetRasterOperation(&transparent), 0);
  auto again = Text(Font("Arial", kUnicode), kUnicode, {'A'});
  // Comparing the whole dump also shows what is not sent: no header, no character and no SetFont,
  // since the download and the selection made for the first font object serve the second.
  EXPECT_EQ(Dump(Draw(*again)),
            "NewPath\n"
            "SetPatternTxMode TxMode=ub(0)\nSetSourceTxMode TxMode=ub(0)\n"
            "SetCursor Point=s16xy(300,400)\nText TextData=\"A\" XSpacingData=\"(\"\n"
            "SetPatternTxMode TxMode=ub(1)\nSetSourceTxMode TxMode=ub(1)\n");
}

// A vertical font ("@" before its face name) is its face's file turned: its header leaves
// the half-width ranges upright and carries the face's typographic descender, and it is
// selected for vertical writing.
TEST_F(CheetahText, AVerticalFontCarriesItsUprightRangesAndDescender) {
  auto text = Text(Font("@Arial", kUnicode), kUnicode, {'A'});
  const Parsed parsed = Draw(*text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ByteVector header;
  // The header may arrive in several ReadFontHeader operations. They are joined first, so that a
  // segment split between two of them is still found.
  for (const auto* chunk : All(parsed, kReadFontHeader)) header.insert(header.end(), chunk->data.begin(), chunk->data.end());
  // A VE segment of 18 bytes: two leading bytes, 0 and 4, then four ranges of two 16-bit codes
  // each, 0000-00FF, 20A9-20A9, FF60-FFDF and FFE7-FFFF; 2 + 4 * 4 = 18.
  const ByteVector upright = {'V',  'E',  0,    0,    0,    18,   0,    4,    0,    0,    0,    0xFF,
                              0x20, 0xA9, 0x20, 0xA9, 0xFF, 0x60, 0xFF, 0xDF, 0xFF, 0xE7, 0xFF, 0xFF};
  EXPECT_NE(std::search(header.begin(), header.end(), upright.begin(), upright.end()), header.end());
  const ByteVector os2 = FreeTypeFont(kDejaVuSans).Table("OS/2");
  ASSERT_GT(os2.size(), 72u);
  // Bytes 70 and 71 of OS/2 are the typographic descender. They are copied as they stand, because
  // the file and the header are both big-endian.
  const ByteVector rotation = {'V', 'R', 0, 0, 0, 4, 0, 0, os2[70], os2[71]};
  EXPECT_NE(std::search(header.begin(), header.end(), rotation.begin(), rotation.end()), header.end());
  EXPECT_NE(Dump(parsed).find("SetCharAttributes WritingMode=ub(1)\nSetFont FontName=\"0TT@Arial\""),
            std::string::npos)
      << Dump(parsed);
  ASSERT_EQ(All(parsed, kReadChar).size(), 2u) << "the default glyph and A";
  EXPECT_EQ(All(parsed, kReadChar)[1]->data[1], 1) << "class 1: the face has no vertical metrics";
}

// The printer holds "MS Gothic" for Shift-JIS text, in the storage given (1 ROM, 4 DIMM).
void AddResidentGothic(CheetahFixture& fixture, int32_t storageCode) {
  auto* lists = new GDeviceFontListComposite();
  lists->SetId(attr::kDeviceFontLists);
  auto* list = new GDeviceFontList(0);
  GIntList sets(4);
  // The description takes encoding numbers here and in primarySymbolSet, so 17 and not 619; the
  // symbol set 619 first shows up in what the writer sends or answers.
  sets.Append(kShiftJis);
  GDeviceFontDescription::Fields fields;
  // The name is the face a font asks for, while data is the name the printer knows it by, the one
  // that appears in SetFont.
  fields.name = "MS Gothic";
  fields.data = "MSGothic";
  fields.primarySymbolSet = kShiftJis;
  fields.weight = 400;
  fields.format = 1;
  fields.storageCode = storageCode;
  list->Add(GDeviceFontDescription(fields, sets));
  lists->Add(list);
  fixture.AddAttribute(lists);
}

// The printer's own fonts serve a font that asks for a bitmap download, unless the font
// refuses them.
TEST_F(CheetahText, AFontThePrinterHoldsIsSelectedWithoutDownload) {
  AddResidentGothic(*this, 1);
  GFontPlacement placement;
  placement.requestedWeight = 400;
  auto text = ByteText(Font("MS Gothic", kShiftJis, placement), kShiftJis, {0x93, 0xFA});
  // 0x93FA is 147 * 256 + 250 = 37882. The code goes out unchanged, since no character is
  // downloaded and no download code is needed.
  EXPECT_EQ(Dump(Draw(*text)),
            "NewPath\n"
            "SetFont FontName=\"MSGothic\" CharSize=r(100) SymbolSet=u16(619)\n"
            "SetCursor Point=s16xy(300,400)\n"
            "Text TextData=u16[](37882) XSpacingData=\"(\"\n");
  const GDownloadableFontProxy inRom(Font("MS Gothic", kShiftJis, placement), &driver);
  EXPECT_EQ(writer->QueryFontSupport(inRom), 8u) << "a resident font in ROM";

  // Font takes its placement by value, so setting the flag now does not touch the fonts made
  // above.
  placement.flags = GFontPlacement::kNoResidentFont;
  auto refusing = ByteText(Font("MS Gothic", kShiftJis, placement), kShiftJis, {0x93, 0xFA});
  // The number is 0 because the resident font used by the earlier text took none. With at(), an
  // absent header throws instead of reading past an empty vector.
  EXPECT_EQ(Name(*All(Draw(*refusing), kBeginFontHeader).at(0)), "0BMMS Gothic");
}

// The print side asks how fonts are treated: a TrueType download, a bitmap download, or
// a resident font in ROM or on a DIMM.
TEST_F(CheetahText, FontQueriesAnswerTheDownloadOrTheResidentFont) {
  GFontPlacement regular;
  regular.requestedWeight = 400;
  const GDownloadableFontProxy arial(Font("Arial", kUnicode), &driver);
  const GDownloadableFontProxy gothic(Font("MS Gothic", kShiftJis, regular), &driver);
  EXPECT_EQ(writer->QueryFontSupport(arial), 20u) << "TrueType download";
  // The answer follows the last font queried, so the order of these calls matters: false after
  // Arial, and true after MS Gothic even though no resident font has been found yet.
  EXPECT_FALSE(writer->UsesDeviceFonts());
  EXPECT_EQ(writer->QueryFontSupport(gothic), 32u) << "bitmaps, no resident font";
  EXPECT_TRUE(writer->UsesDeviceFonts());
  GPageDescriptionDevice::DeviceFontAnswer answer;
  EXPECT_EQ(writer->FindDeviceFont(gothic, 0, 0, 0, 400, answer), 32u);
  EXPECT_EQ(answer.description, nullptr);
  EXPECT_EQ(writer->FindDeviceFont(gothic, 3, 0, 0, 400, answer), 4u) << "no search for other text kinds";

  // Added between two queries of the same proxy: the answer changes from 32 to 72, so the earlier
  // miss must not be remembered.
  AddResidentGothic(*this, 4);
  EXPECT_EQ(writer->QueryFontSupport(gothic), 72u) << "on a font DIMM";
  EXPECT_EQ(writer->FindDeviceFont(gothic, 1, 0, 0, 400, answer), 72u);
  ASSERT_NE(answer.description, nullptr);
  EXPECT_EQ(answer.name, OLCString("MSGothic"));
  EXPECT_EQ(answer.mappedCode, kShiftJis);
  // Same font, but this kind of text is answered with the symbol set 619 where the call before got
  // the encoding number 17.
  EXPECT_EQ(writer->FindDeviceFont(gothic, 2, 1, 0, 400, answer), 72u);
  EXPECT_EQ(answer.mappedCode, 619) << "the symbol set of the font's encoding";
}

// A font that scales with the page has its bitmap glyphs drawn at the graphic state's
// scale, downloaded as a font of their own and selected at the scaled size; back at
// full size the first download serves again.
TEST_F(CheetahText, BitmapGlyphsOfAFontThatScalesWithThePageAreDrawnAtThePageScale) {
  GFontPlacement scaling;
  scaling.flags = GFontPlacement::kScalesWithPage;
  GDownloadableFont* gothic = Font("MS Gothic", kShiftJis, scaling);
  auto full = ByteText(gothic, kShiftJis, {0x93, 0xFA});
  const Parsed unscaled = Draw(*full);
  ASSERT_TRUE(unscaled.ok()) << unscaled.error;
  // The pointer is kept because the test later sets the scale back on this same object, which by
  // then is part of the writer's graphic state.
  auto* transform = new GTransformAttribute(0, GPoint{0, 0}, {0.5F, 0.5F});
  writer->FindState(GPeripheral::kGraphicStateId)->Add(transform);
  auto half = ByteText(gothic, kShiftJis, {0x93, 0xFA});
  const Parsed scaled = Draw(*half);
  ASSERT_TRUE(scaled.ok()) << scaled.error;

  ASSERT_EQ(All(scaled, kBeginFontHeader).size(), 1u);
  EXPECT_EQ(Name(*All(scaled, kBeginFontHeader)[0]), "1BMMS Gothic");
  EXPECT_NE(Dump(unscaled).find("CharSize=r(100)"), std::string::npos) << Dump(unscaled);
  // The selected size follows the scale: 100 * 0.5 = 50.
  EXPECT_NE(Dump(scaled).find("CharSize=r(50)"), std::string::npos) << Dump(scaled);
  const auto before = CharacterSizes(unscaled);
  const auto after = CharacterSizes(scaled);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].first, before[0].first / 2) << "height";
  // The halved width is rounded up to a multiple of 32: a glyph 96 wide becomes 48, and (48 + 31)
  // / 32 * 32 = 64.
  EXPECT_EQ(after[0].second, (before[0].second / 2 + 31) / 32 * 32) << "width, in whole 32-bit rows";

  transform->SetScale({1.0F, 1.0F});
  auto again = ByteText(gothic, kShiftJis, {0x93, 0xFA});
  const Parsed reused = Draw(*again);
  // The full-size download 0 is still there, so it only has to be selected again after the
  // half-size font 1.
  EXPECT_TRUE(All(reused, kBeginFontHeader).empty()) << Dump(reused);
  EXPECT_NE(Dump(reused).find("SetFont FontName=\"0BMMS Gothic\""), std::string::npos) << Dump(reused);
}

// Memory short of a new font's header frees the least recently used font; a font freed so
// is sent again, under its name, when a text needs it.
TEST_F(CheetahText, FontsMakeRoomForEachOtherLeastRecentlyUsedFirst) {
  // The total must hold either font's header but not both together, otherwise the removals
  // expected below would not happen.
  writer->Budget().SetTotal(50000);
  GDownloadableFont* arial = Font("Arial", kUnicode);
  auto first = Text(arial, kUnicode, {'A'});
  ASSERT_EQ(All(Draw(*first), kBeginFontHeader).size(), 1u);
  auto courier = Text(Font("Courier New", kUnicode), kUnicode, {'B'});
  const std::string second = Dump(Draw(*courier));
  const size_t removed = second.find("RemoveFont FontName=\"0TTArial\"");
  ASSERT_NE(removed, std::string::npos) << second;
  EXPECT_LT(removed, second.find("BeginFontHeader FontName=\"1TTCourier New\""));
  auto again = Text(arial, kUnicode, {'A'});
  const Parsed third = Draw(*again);
  const std::string dump = Dump(third);
  EXPECT_NE(dump.find("RemoveFont FontName=\"1TTCourier New\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("BeginFontHeader FontName=\"0TTArial\""), std::string::npos) << dump;
  // Removing a font also drops its characters, so A has to be sent again although an earlier text
  // downloaded it.
  EXPECT_NE(dump.find("ReadChar CharCode=u16(65)"), std::string::npos) << dump;
}

TEST(XLCharCodeMapperTest, DownloadCodesPassOverTheReservedBlock) {
  GXLCharCodeMapper mapper;
  uint16_t last = 0;
  // 7936 new codes fill the download codes from 256 to 8191, because 256 + 7936 - 1 = 8191.
  for (uint16_t code = 0x4E00; code < 0x4E00 + 7936; ++code) last = mapper.MapCode(code);
  EXPECT_EQ(last, 8191);
  // The next new code skips 8192 to 8447 and lands on 8448. A code seen before keeps its first
  // number, so 0x4E00 is still 256 afterwards.
  EXPECT_EQ(mapper.MapCode(0x7000), 8448);
  EXPECT_EQ(mapper.MapCode(0x4E00), 256);
}

TEST(XLFontDataTest, SymbolSetsByEncoding) {
  // 20 and 21 share symbol set 616; the last two pairs check that an encoding without a symbol set
  // gives 0.
  const std::vector<std::pair<int32_t, uint16_t>> cases = {
      {1, 1}, {2, 2}, {3, 621}, {12, 620}, {16, 590}, {17, 619}, {20, 616}, {21, 616}, {53, 18540}, {55, 460},
      {10, 0}, {0, 0}};
  for (const auto& [encoding, symbolSet] : cases) EXPECT_EQ(xlfont::SymbolSetFor(encoding), symbolSet) << encoding;
}

TEST(XLFontDataTest, SelectionMarkersBecomeTheRoundedHeightAndPitch) {
  struct Case {
    float size;
    const char* expected;
  };
  // At 600 dots per inch: 102 dots are 1224 hundredths of a point, rounded to 12.25.
  const Case cases[] = {{102, "h12.25p9.00w9.00#HEIGHT"}, {100, "h12.00p10.00w10.00#HEIGHT"},
                        {83, "h10.00p12.00w12.00#HEIGHT"}, {0, "h0.00p480.00w480.00#HEIGHT"}};
  for (const Case& c : cases) {
    // The marker text ends with a second #HEIGHT that is expected back untouched: only the first
    // of each marker is replaced.
    EXPECT_EQ(xlfont::ExpandSelectionMarkers("h#HEIGHTp#PITCHw#WIDTH#HEIGHT", c.size, 600), c.expected) << c.size;
  }
}

TEST(XLFontDataTest, CompositeGlyphsNameTheirComponentsByTheirFlags) {
  // Two components: word arguments with a scale, then byte arguments, the last.
  const ByteVector glyph = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                            0x00, 0x29, 0x00, 0x07, 0, 1, 0, 2, 0x40, 0x00,
                            0x00, 0x00, 0x01, 0x02, 5, 6};
  EXPECT_EQ(xlfont::ComponentGlyphs(glyph), (std::vector<uint16_t>{7, 0x102}));
  // Cut after the first flags, before the glyph number: the reader must stop at the end of the
  // data and name nothing.
  EXPECT_TRUE(xlfont::ComponentGlyphs(ByteVector(glyph.begin(), glyph.begin() + 12)).empty());
  // A contour count of 1 is a simple glyph, so the bytes after the header must not be taken for a
  // component 7, although they look like one.
  EXPECT_TRUE(xlfont::ComponentGlyphs(ByteVector{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 7}).empty());
}

}  // namespace
}  // namespace xltest
