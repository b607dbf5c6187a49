// The PCL 5 writer's soft-font download from the machine's font files, read back with the
// test reader and held against FreeType's reading of the same files.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GScaledFont.h"
#include "writers/fonts/text/GTextString.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/fonts/GPcl5DownloadedFontList.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/pclxl/InstalledFontSources.h"

namespace pcl5test {
namespace {

using ByteVector = std::vector<uint8_t>;

// The file the font sources take for a bold "Arial".
constexpr const char* kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Reads a big-endian number, the byte order of both TrueType tables and PCL headers. The
// bounds-checked at() throws on a short block, so the test fails instead of reading beyond it.
uint16_t At16(const ByteVector& bytes, size_t at) {
  return static_cast<uint16_t>(bytes.at(at) << 8 | bytes.at(at + 1));
}
// The high half is widened to 32 bits before the shift; as a plain int, a half of 0x8000 or more
// would run into the sign bit.
uint32_t At32(const ByteVector& bytes, size_t at) { return uint32_t{At16(bytes, at)} << 16 | At16(bytes, at + 2); }

// FreeType's reading of a font file's tables and glyphs.
class FreeTypeFile {
 public:
  // Any failure leaves the face null. Callers have to check ok() first, since the other methods
  // use the face without testing it.
  explicit FreeTypeFile(const char* path) {
    if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, path, 0, &face_) != 0) face_ = nullptr;
  }
  // The face goes before the library, because FT_Done_FreeType also destroys the faces that are
  // still open and a later FT_Done_Face would free one twice.
  ~FreeTypeFile() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  // Not copyable, as two objects would release the same FreeType handles.
  FreeTypeFile(const FreeTypeFile&) = delete;
  FreeTypeFile& operator=(const FreeTypeFile&) = delete;

  bool ok() const { return face_ != nullptr; }
  long GlyphCount() const { return face_->num_glyphs; }
  // FreeType answers 0, the default glyph, for a character the font does not have.
  uint16_t GlyphOf(uint32_t unicode) const { return static_cast<uint16_t>(FT_Get_Char_Index(face_, unicode)); }
  // Expects a tag of four characters, with short names padded by a space as in "cvt ". A table
  // that is missing or cannot be loaded comes back empty.
  ByteVector Table(const std::string& tag) const {
    const FT_ULong name = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
    FT_ULong length = 0;
    // With no buffer and a length of 0 FreeType just reports the table's size; the second call
    // fetches the bytes.
    if (FT_Load_Sfnt_Table(face_, name, 0, nullptr, &length) != 0) return {};
    ByteVector bytes(length);
    if (FT_Load_Sfnt_Table(face_, name, 0, bytes.data(), &length) != 0) return {};
    return bytes;
  }
  // Cuts one glyph's outline out of glyf. The loca table holds the start of every glyph plus one
  // closing entry, so a glyph ends where the next begins, and equal offsets mean a glyph without
  // an outline, such as a space.
  ByteVector GlyphData(uint16_t glyph) const {
    const ByteVector head = Table("head");
    const ByteVector loca = Table("loca");
    const ByteVector glyf = Table("glyf");
    // The 16-bit field at byte 50 of head gives the loca format: 1 for 32-bit offsets, 0 for
    // 16-bit ones that hold half the offset, so a stored 100 means byte 200.
    const bool longOffsets = At16(head, 50) == 1;
    auto offset = [&](size_t i) -> size_t { return longOffsets ? At32(loca, 4 * i) : size_t{At16(loca, 2 * i)} * 2; };
    return ByteVector(glyf.begin() + static_cast<ptrdiff_t>(offset(glyph)),
                      glyf.begin() + static_cast<ptrdiff_t>(offset(glyph + 1u)));
  }
  // The advance of a glyph in font units.
  long Advance(uint16_t glyph) const {
    // Without scaling FreeType reports font units, the unit of hmtx. The -1 on failure cannot
    // equal an unsigned 16-bit advance, so a failed load shows up as a mismatch.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return -1;
    return face_->glyph->metrics.horiAdvance;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The tables of a "GT" segment by tag, each checked against its directory entry.
std::map<std::string, ByteVector> SegmentTables(const ByteVector& segment) {
  std::map<std::string, ByteVector> tables;
  const uint16_t count = At16(segment, 4);
  for (uint16_t i = 0; i < count; ++i) {
    // The directory starts after a 12-byte header with 16 bytes per entry: tag, checksum, offset
    // and length. Entry 2, for example, begins at 12 + 32 = 44.
    const size_t entry = 12 + 16u * i;
    const std::string tag(segment.begin() + static_cast<ptrdiff_t>(entry),
                          segment.begin() + static_cast<ptrdiff_t>(entry + 4));
    const uint32_t checksum = At32(segment, entry + 4);
    const uint32_t offset = At32(segment, entry + 8);
    const uint32_t length = At32(segment, entry + 12);
    // The glyph directory is passed over before its bounds and checksum are looked at, so it never
    // appears in the result.
    if (tag == "gdir") continue;
    EXPECT_LE(size_t{offset} + length, segment.size()) << tag;
    // EXPECT_LE reports the problem but does not stop, so the entry has to be skipped here before
    // a range beyond the segment is copied.
    if (size_t{offset} + length > segment.size()) continue;
    ByteVector table(segment.begin() + offset, segment.begin() + offset + length);
    uint32_t sum = 0;
    // A TrueType checksum adds up big-endian 32-bit words and wraps on overflow. The last word is
    // filled up with zeros: in a 6-byte table the second word is made of bytes 4 and 5 and two
    // zeros.
    for (size_t at = 0; at < table.size(); at += 4) {
      uint32_t word = 0;
      for (size_t b = 0; b < 4; ++b) word = word << 8 | (at + b < table.size() ? table[at + b] : 0u);
      sum += word;
    }
    EXPECT_EQ(sum, checksum) << tag;
    tables[tag] = std::move(table);
  }
  return tables;
}

// The segments of a format 15 or 16 header after its 72 bytes, by id.
std::map<std::string, ByteVector> HeaderSegments(const ByteVector& header, bool universal) {
  std::map<std::string, ByteVector> segments;
  size_t at = 72;
  while (at + 2 <= header.size()) {
    const std::string id(header.begin() + static_cast<ptrdiff_t>(at), header.begin() + static_cast<ptrdiff_t>(at + 2));
    // Format 16 stores segment sizes in 32 bits and format 15 in 16, so the id and size together
    // take 6 or 4 bytes.
    const uint32_t size = universal ? At32(header, at + 2) : At16(header, at + 2);
    at += universal ? 6 : 4;
    // The closing id FFFF is tested after its size field has been stepped over, which leaves the
    // position at the two bytes that end the header.
    if (id == "\xFF\xFF") break;
    segments[id] = ByteVector(header.begin() + static_cast<ptrdiff_t>(at),
                              header.begin() + static_cast<ptrdiff_t>(at + size));
    at += size;
  }
  EXPECT_EQ(at + 2, header.size()) << "the reserved byte and the checksum end the header";
  uint32_t sum = 0;
  // The sum starts at byte 64 and includes the checksum byte itself, which is chosen to bring the
  // total to a multiple of 256.
  for (size_t i = 64; i < header.size(); ++i) sum += header[i];
  EXPECT_EQ(sum % 256, 0u) << "header checksum";
  return segments;
}

// A character record: its glyph index and data, with its checksum checked.
struct CharacterRecord {
  uint16_t code = 0;
  uint16_t glyph = 0;
  ByteVector data;
};
// Splits a TrueType character record: a 4-byte start, a 16-bit size, the glyph index, the outline
// data and two closing bytes. The code is not part of the record, since it is sent in a command of
// its own, so the caller passes it in.
CharacterRecord ReadCharacter(uint16_t code, const ByteVector& record) {
  CharacterRecord read;
  read.code = code;
  EXPECT_GE(record.size(), 10u);
  // The expectation above does not end the function, and the fixed fields alone take 10 bytes, so
  // a shorter record is returned without data.
  if (record.size() < 10) return read;
  EXPECT_EQ(record[0], 15);
  EXPECT_EQ(record[2], 2);
  EXPECT_EQ(record[3], 15);
  // The size counts itself, the glyph index and the data but not the 4 bytes before it or the 2
  // after the data. With 20 bytes of data the record has 30 bytes and the field says 24.
  EXPECT_EQ(At16(record, 4), record.size() - 6);
  read.glyph = At16(record, 6);
  read.data.assign(record.begin() + 8, record.end() - 2);
  uint32_t sum = 0;
  for (size_t i = 4; i < record.size(); ++i) sum += record[i];
  EXPECT_EQ(sum % 256, 0u) << "character checksum";
  return read;
}

class Pcl5eFonts : public Pcl5eFixture {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    sources_ = std::make_unique<xltest::InstalledFontSources>();
  }
  // Releases the users before what they use: proxies, then the writer, then the font sources that
  // the proxies' fonts were read from.
  void TearDown() override {
    proxies_.clear();
    writer.reset();
    sources_.reset();
    Pcl5eFixture::TearDown();
  }

  // Asks for weight 700, so that the name "Arial" leads to the bold file named in kSansFile and
  // the download can be compared with it. Codes run up to 0xFFFF, which makes this a font of more
  // than 256 codes. The proxy stays in proxies_ until TearDown.
  GDownloadableFontProxy& SansFont(const char* name = "Arial") {
    GFontDescriptor descriptor;
    descriptor.xResolution = descriptor.yResolution = 600;
    descriptor.size = 100;
    descriptor.weight = 700;
    descriptor.glyphSelector = kUnicodeText;
    descriptor.firstCharacter = 32;
    descriptor.lastCharacter = 0xFFFF;
    descriptor.xScale = descriptor.yScale = 1.0F;
    descriptor.name = name;
    proxies_.push_back(std::make_unique<GDownloadableFontProxy>(new GTrueTypeFont(descriptor, {}, 0), &driver));
    return *proxies_.back();
  }

  // Starts the job with 8 megabytes of printer memory for fonts.
  void Start() {
    ASSERT_EQ(StartDocument(), 0);
    // Set after StartDocument so that the job starts first; the fixed total makes the amounts of
    // free memory in the tests below predictable.
    writer->Budget().SetTotal(8u << 20);
  }

  // Views the sent bytes as unsigned ones, the form the test reader takes.
  static Parsed Read(const std::string& bytes) {
    return Parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }

  std::unique_ptr<xltest::InstalledFontSources> sources_;
  std::vector<std::unique_ptr<GDownloadableFontProxy>> proxies_;
};

TEST_F(Pcl5eFonts, TrueTypeFontFromAFontFileOnAUniversalPrinter) {
  // The capabilities are set before the document starts, so the writer begins the job for a
  // universal printer.
  SetCapabilities({0});
  Start();
  FreeTypeFile file(kSansFile);
  ASSERT_TRUE(file.ok());
  GDownloadableFontProxy& font = SansFont();
  // Filled in by the lambda, which runs inside BytesOf so that the bytes sent while the font is
  // created can be captured.
  GPcl5FontHandle* handle = nullptr;
  const std::string sent = BytesOf([&] { handle = writer->CreateSoftFont(font, 2); });
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Kind(), GPcl5DownloadedFont::kTrueTypeFont);
  EXPECT_EQ(handle->Capacity(), 65535);
  EXPECT_EQ(handle->Encoding(), 2);
  EXPECT_EQ(std::string(handle->Name().Data()), "0TTArial");
  ASSERT_EQ(writer->FontList().Entries().size(), 1u);

  const Parsed parsed = Read(sent);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const std::string id = std::to_string(handle->FontId());
  ASSERT_GE(parsed.commands.size(), 5u);
  EXPECT_EQ(parsed.commands[0].ToString(), "ESC*c" + id + "D");
  const Command& headerCommand = parsed.commands[1];
  EXPECT_EQ(headerCommand.name, "ESC)sW");
  const ByteVector& header = headerCommand.data;
  ASSERT_GT(header.size(), 72u);
  // Format 16 is the header with 32-bit segment sizes, which is why HeaderSegments is called with
  // true further down.
  EXPECT_EQ(header[2], 16);
  EXPECT_EQ(header[24], 3) << "weight 700";
  // One byte of the header holds the low 8 bits of the font id; the whole id goes in the command
  // before it.
  EXPECT_EQ(header[25], handle->FontId() & 0xFF);
  EXPECT_EQ(std::string(header.begin() + 48, header.begin() + 53), "Arial");
  const ByteVector os2 = file.Table("OS/2");
  const auto segments = HeaderSegments(header, true);
  ASSERT_EQ(segments.count("PA"), 1u);
  // The ten PANOSE bytes, which stand at offset 32 of the OS/2 table.
  EXPECT_EQ(segments.at("PA"), ByteVector(os2.begin() + 32, os2.begin() + 42));
  ASSERT_EQ(segments.count("GT"), 1u);
  const auto tables = SegmentTables(segments.at("GT"));
  // These tables have to arrive byte for byte as they are in the file. The outlines are not among
  // them, because glyphs are sent one at a time as characters.
  for (const char* tag : {"cvt ", "fpgm", "head", "hhea", "hmtx", "maxp", "prep"}) {
    ASSERT_EQ(tables.count(tag), 1u) << tag;
    EXPECT_EQ(tables.at(tag), file.Table(tag)) << tag;
  }
  // The glyph count at byte 4 of maxp stays that of the whole file, although few glyphs are ever
  // sent.
  EXPECT_EQ(At16(tables.at("maxp"), 4), file.GlyphCount());
  EXPECT_EQ(At16(header, 64), At16(file.Table("head"), 18)) << "unitsPerEm";

  // The default glyph 0 under code 0xFFFF follows the header.
  EXPECT_EQ(parsed.commands[2].ToString(), "ESC*c" + id + "D");
  EXPECT_EQ(parsed.commands[3].ToString(), "ESC*c65535E");
  const CharacterRecord notdef = ReadCharacter(0xFFFF, parsed.commands[4].data);
  EXPECT_EQ(notdef.glyph, 0);
  EXPECT_EQ(notdef.data, file.GlyphData(0));
  // The memory charged for the font is twice the header plus the whole default character, whose
  // record adds 10 bytes around its outline. The budget must show the same amount, as this is the
  // one font loaded.
  EXPECT_EQ(handle->Font().Size(), 2 * header.size() + notdef.data.size() + 10);
  EXPECT_EQ(writer->Budget().Used(), handle->Font().Size());

  // Characters: each glyph once, under its code, with the file's outline and advance.
  const GTextString text(std::vector<uint16_t>{'A', 0xC5, 'A'}, kUnicodeText);
  // The text is passed twice, once as Unicode and once as the codes to download under; for this
  // font the two are the same.
  const std::string characters = BytesOf([&] { writer->DownloadTrueTypeCharacters(font, text, text); });
  const Parsed read = Read(characters);
  ASSERT_TRUE(read.ok()) << read.error;
  std::vector<CharacterRecord> records;
  uint16_t code = 0;
  for (const Command& command : read.commands) {
    // A character code command applies to the record that follows it, so the code is kept until
    // that record turns up.
    if (command.name == "ESC*cE") code = static_cast<uint16_t>(command.Number());
    if (command.name == "ESC(sW") records.push_back(ReadCharacter(code, command.data));
  }
  // At least two, not exactly two: if the glyph for 0xC5 is a composite, its components follow as
  // extra records.
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].code, 'A');
  EXPECT_EQ(records[0].glyph, file.GlyphOf('A'));
  EXPECT_EQ(records[0].data, file.GlyphData(file.GlyphOf('A')));
  EXPECT_EQ(records[1].code, 0xC5);
  EXPECT_EQ(records[1].glyph, file.GlyphOf(0xC5));
  // A composite glyph brings its components under code 0xFFFF.
  for (size_t i = 2; i < records.size(); ++i) {
    EXPECT_EQ(records[i].code, 0xFFFF);
    EXPECT_EQ(records[i].data, file.GlyphData(records[i].glyph));
  }
  const ByteVector& hmtx = tables.at("hmtx");
  const uint16_t glyphA = file.GlyphOf('A');
  // An hmtx entry is 4 bytes, the advance and then the left side bearing, so glyph 10 would have
  // its advance at byte 40.
  EXPECT_EQ(At16(hmtx, 4u * glyphA), file.Advance(glyphA)) << "advance of A in the downloaded hmtx";
  // The second 'A' adds nothing, and components sent under 0xFFFF are not counted as characters.
  EXPECT_EQ(handle->Downloaded(), 2);
  EXPECT_EQ(BytesOf([&] { writer->DownloadTrueTypeCharacters(font, text, text); }), "") << "already there";
}

TEST_F(Pcl5eFonts, TrueTypeFontOnAnEightBitPrinter) {
  // No capabilities are set here, which leaves the fixture's 8-bit printer in place.
  Start();
  GDownloadableFontProxy& font = SansFont();
  GPcl5FontHandle* handle = nullptr;
  const Parsed parsed = Read(BytesOf([&] { handle = writer->CreateSoftFont(font, kUnicodeText); }));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_NE(handle, nullptr);
  // One command sets the font id and one carries the header, in contrast to the universal printer,
  // which gets the default glyph as well.
  ASSERT_EQ(parsed.commands.size(), 2u) << "a header and no default glyph";
  const ByteVector& header = parsed.commands[1].data;
  // Format 15 has 16-bit segment sizes, so the segments below are read with false.
  EXPECT_EQ(header[2], 15);
  EXPECT_EQ(At16(header, 38), 255);
  const auto segments = HeaderSegments(header, false);
  // Adding the counts checks in one step that none of the three segments is present.
  EXPECT_EQ(segments.count("CE") + segments.count("CC") + segments.count("GC"), 0u);
  EXPECT_EQ(segments.count("GT"), 1u);
}

TEST_F(Pcl5eFonts, OlderFontsGoWhenThePrinterMemoryRunsShort) {
  Start();
  GDownloadableFontProxy& first = SansFont("Arial");
  // Created first, so this is the font that has to give way later. Its handle is used again after
  // the font is gone from the printer.
  GPcl5FontHandle* older = writer->CreateSoftFont(first, kUnicodeText);
  ASSERT_NE(older, nullptr);
  // Something else takes all but 1000 bytes: no room for another header.
  const uint32_t taken = writer->Budget().FreeBytes() - 1000;
  (void)writer->Budget().Reserve(taken);
  GDownloadableFontProxy& second = SansFont("Arial Bold");
  GPcl5FontHandle* newer = nullptr;
  const Parsed parsed = Read(BytesOf([&] { newer = writer->CreateSoftFont(second, kUnicodeText); }));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // The shortage does not make the creation fail: space is made and the new font is returned.
  ASSERT_NE(newer, nullptr);
  ASSERT_GE(parsed.commands.size(), 3u);
  EXPECT_EQ(parsed.commands[0].ToString(), "ESC*c" + std::to_string(older->FontId()) + "D");
  EXPECT_EQ(parsed.commands[1].ToString(), "ESC*c2F") << "the older font deleted first";
  // The older font's handle remains but no longer holds any printer memory.
  EXPECT_EQ(older->Font().Size(), 0u);
  // The older font's share has been given back, which leaves the reserved block and the new font.
  EXPECT_EQ(writer->Budget().Used(), taken + newer->Font().Size());
  (void)writer->Budget().Release(taken);
  // The older font comes back with its id when a text needs it again.
  const GTextString text(std::vector<uint16_t>{'x'}, kUnicodeText);
  // Asking for one character is enough to bring the whole font back: the header is sent again once
  // before the character.
  const Parsed again = Read(BytesOf([&] { writer->DownloadTrueTypeCharacters(first, text, text); }));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.Count("ESC)sW"), 1u);
  // The first id command must carry the old number, so the handle kept its id while the font was
  // away from the printer.
  EXPECT_EQ(again.Find("ESC*cD")->Number(), older->FontId());
}

}  // namespace
}  // namespace pcl5test

namespace pcl5test {
namespace {

// A font without TrueType outlines goes as a bitmap font: a format 20 header at the page
// scale, then each character's bitmap under its download code.
TEST_F(Pcl5eFonts, BitmapFontOnAnEightBitPrinter) {
  // The printer memory is set up first because a bitmap font reserves its full size when it is
  // created, as the size check below shows.
  Start();
  GDownloadableFontProxy& font = SansFont("MS Gothic");
  GPcl5FontHandle* handle = nullptr;
  const Parsed header = Read(BytesOf([&] { handle = writer->CreateSoftFont(font, 2); }));
  ASSERT_TRUE(header.ok()) << header.error;
  ASSERT_NE(handle, nullptr);
  // An ASSERT, since the header layout and sizes checked from here on hold for bitmap fonts and
  // not for TrueType ones.
  ASSERT_EQ(handle->Kind(), GPcl5DownloadedFont::kBitmapFont);
  EXPECT_EQ(std::string(handle->Name().Data()), "0BMMS Gothic");
  EXPECT_EQ(handle->Capacity(), 1024) << "a font of more codes holds 1024";
  ASSERT_EQ(header.commands.size(), 2u);
  const ByteVector& block = header.commands[1].data;
  ASSERT_EQ(block.size(), 68u);
  EXPECT_EQ(block[2], 20);
  EXPECT_EQ(At16(block, 14), 21);
  // Whole-number arithmetic, rounding at each step: (7200 + 72) / 600 gives 12 points, and 12 x
  // 1200 / 72 gives 200. Changing the order of the divisions could change the result.
  EXPECT_EQ(At16(block, 18), (100 * 72 + 72) / 600 * 1200 / 72) << "height from the point size";
  EXPECT_EQ(block[24], 3) << "weight 700";
  EXPECT_EQ(At16(block, 64), 600);
  EXPECT_EQ(At16(block, 66), 600);
  // (1 kilobyte of overhead + 4 pages + wide) x 1024 + 650, and the header.
  EXPECT_EQ(handle->Font().Size(), 68u + (1 + 4 + 1) * 1024 + 650);

  const GTextString text(std::vector<uint16_t>{'A', ' '}, kUnicodeText);
  // The same two characters as download codes. The two strings run in parallel: the Unicode text
  // picks the glyph and this one gives the code it is stored under.
  const GTextString codes(std::vector<uint16_t>{0x41, 0x20}, 2);
  const Parsed characters = Read(BytesOf([&] {
    GScaledFont scaled(&font, 1.0F, 1.0F);
    writer->DownloadBitmapCharacters(scaled, text, codes);
  }));
  ASSERT_TRUE(characters.ok()) << characters.error;
  const Command* code = characters.Find("ESC*cE");
  const Command* record = characters.Find("ESC(sW");
  ASSERT_NE(code, nullptr);
  ASSERT_NE(record, nullptr);
  // Find returns the first match, so this and the record belong to 'A'; the space comes second.
  EXPECT_EQ(code->Number(), 0x41);
  // The fixed part of a bitmap character takes 16 bytes, and the fields read below lie within it.
  ASSERT_GE(record->data.size(), 16u);
  EXPECT_EQ(ByteVector(record->data.begin(), record->data.begin() + 6), (ByteVector{4, 0, 14, 1, 0, 0}));
  const uint16_t width = At16(record->data, 10);
  const uint16_t height = At16(record->data, 12);
  // The advance is stored in quarter dots, so here it equals the width of the bitmap.
  EXPECT_EQ(At16(record->data, 14), width * 4);
  // A row is rounded up to 32-bit words: a width of 50 gives (50 + 31) / 32 = 2 words, or 8 bytes,
  // per row.
  EXPECT_EQ(record->data.size(), 16u + (width + 31) / 32 * 4 * height) << "rows padded to 32 bits";
  // The space gets a record of its own too, even though it prints nothing.
  EXPECT_EQ(characters.Count("ESC(sW"), 2u);
  EXPECT_EQ(handle->Downloaded(), 2);
  EXPECT_TRUE(handle->Font().HasCharacter(0x41));
  // A new GScaledFont is used on purpose: what has been sent is remembered with the font's handle,
  // so a fresh scaled font causes no second download.
  EXPECT_EQ(BytesOf([&] {
              GScaledFont scaled(&font, 1.0F, 1.0F);
              writer->DownloadBitmapCharacters(scaled, text, codes);
            }),
            "")
      << "already there";
}

}  // namespace
}  // namespace pcl5test
