// The font-file record of a real font file, held against FreeType's reading of the same
// file, and against damaged copies of it.

#include "writers/fonts/sources/GTTFontFileRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "writers/fonts/FontTestSupport.h"
#include "FreeTypeFace.h"
#include FT_TRUETYPE_TABLES_H
#include "TemporaryFontDirectory.h"
#include "model/values/GDataBlock.h"
#include "platform/gdi/GlyphRenderer.h"
#include "support/HostFiles.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/sources/FontSources.h"

namespace writers::fonts::test {
namespace {

using Block = std::unique_ptr<GDataBlock>;
using ::fonts::test::FontPoolTest;
using model::test::Bytes;

constexpr GTTFontData::Context kContext = 0;
// The encoding number passed with UTF-16 codes; the Shift-JIS codes below go with 17 instead.
constexpr int32_t kUnicode = 16;
constexpr uint32_t kOwner = 7;

class FontFileRecordTest : public FontPoolTest {
 protected:
  // Hands back the handle alone. That is enough to keep the record alive, because a handle counts
  // as a reference on its record.
  std::unique_ptr<GTTFontFile> Open(const FontFileLocation& location) {
    FontSources::OpenFile file = FontSources::Open(location);
    EXPECT_NE(file.record, nullptr);
    return std::move(file.handle);
  }
};

// Every character of a table maps to the glyph FreeType finds for it, and that glyph's
// advance is FreeType's; the glyph count, the bounding box and the typographic descender
// agree too.
void ExpectAgreementWithFreeType(GTTFontFile& handle, const FreeTypeFace& face, std::u16string_view characters) {
  uint16_t count = 0;
  // A failed ASSERT leaves just this helper, not the test that called it.
  ASSERT_EQ(handle.GetNumGlyphs(kContext, count), 1);
  EXPECT_EQ(count, face->num_glyphs);
  int16_t box[4] = {};
  // The result is a byte count: four 16-bit coordinates make 8.
  ASSERT_EQ(handle.GetFontBBox(kContext, box[0], box[1], box[2], box[3]), 8u);
  EXPECT_EQ(box[0], face->bbox.xMin);
  EXPECT_EQ(box[1], face->bbox.yMin);
  EXPECT_EQ(box[2], face->bbox.xMax);
  EXPECT_EQ(box[3], face->bbox.yMax);
  // The OS/2 structure belongs to the face, so it is not freed here and is valid no longer than
  // the face.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  int16_t descender = 0;
  ASSERT_EQ(handle.GetTypoDescender(kContext, descender), 1);
  EXPECT_EQ(descender, os2->sTypoDescender);
  for (char16_t character : characters) {
    SCOPED_TRACE(static_cast<int>(character));
    const uint16_t glyph = handle.MapCharToGlyph(kContext, 0, character, kUnicode);
    EXPECT_EQ(glyph, FT_Get_Char_Index(face.get(), character));
    // Glyph 0 stands for a missing character. Both sides agreeing on 0 is a pass, and there is no
    // advance worth comparing.
    if (glyph == 0) continue;
    // FT_LOAD_NO_SCALE keeps the metrics in font units, the units of the hmtx advance. No size is
    // set on this face, so a scaled load would not give comparable numbers.
    ASSERT_EQ(FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE), 0);
    uint16_t advance = 0;
    int16_t bearing = 0;
    ASSERT_EQ(handle.GetHMetrics(kContext, glyph, advance, bearing), 1);
    EXPECT_EQ(advance, face->glyph->metrics.horiAdvance);
  }
}

TEST_F(FontFileRecordTest, LatinGreekAndCyrillicOfDejaVuAgreeWithFreeType) {
  FreeTypeFace face(kDejaVuSans, 0);
  ASSERT_TRUE(face) << "fonts-dejavu-core is not installed";
  auto handle = Open({kDejaVuSans, 0});
  EXPECT_EQ(handle->HasRequiredTables(kContext), 1);
  ExpectAgreementWithFreeType(*handle, face,
                              u"Az09\u00E9\u00DF"           // Latin
                              u"\u0391\u03A9\u03B1\u03C9"   // Greek
                              u"\u0410\u042F\u0430\u044F"   // Cyrillic
                              u"\u20AC\u2022\u4E00\uFFFF");  // a sign, a bullet, none, none
}

// A face of a collection: its own directory, and a font with other than TrueType
// outlines, which lacks the tables of a TrueType download.
TEST_F(FontFileRecordTest, CjkOfANotoCollectionFaceAgreesWithFreeType) {
  // The face is looked up by name instead of a fixed index, and the same index then goes to
  // FreeType and to the record, so both read the same member of the collection.
  const std::optional<uint32_t> index = plat::GlyphRenderer::FindFace(kNotoSansCjk, "Noto Sans CJK JP");
  ASSERT_TRUE(index.has_value()) << "fonts-noto-cjk is not installed";
  FreeTypeFace face(kNotoSansCjk, static_cast<long>(*index));
  ASSERT_TRUE(face);
  auto handle = Open({kNotoSansCjk, *index});
  EXPECT_EQ(handle->HasRequiredTables(kContext), 0);
  ExpectAgreementWithFreeType(*handle, face, u"A\u65E5\u672C\u8A9E\u3042\u30AB\uD55C\u6F22");
  // Shift-JIS text reaches the font's Unicode map through its code page.
  struct Code {
    uint16_t shiftJis;
    char16_t unicode;
  };
  // The expected glyph comes from the Unicode character: 0x93FA must give the glyph FreeType finds
  // for U+65E5. The last pair covers a single-byte code, 0x41.
  for (const Code code : {Code{0x93FA, u'\u65E5'}, Code{0x82A0, u'\u3042'}, Code{0x41, u'A'}}) {
    EXPECT_EQ(handle->MapCharToGlyph(kContext, 0, code.shiftJis, 17), FT_Get_Char_Index(face.get(), code.unicode))
        << std::hex << code.shiftJis;
  }
}

TEST_F(FontFileRecordTest, AWholeTableIsTheFilesBytesAndARangeMustEndInsideIt) {
  const std::vector<uint8_t> file = ::test::ReadHostFileBytes(std::string(kFontDirectory) + "/" + kDejaVuSans);
  ASSERT_FALSE(file.empty());
  GTTFontFileRecord record(1, {kDejaVuSans, 0});
  const uint32_t head = ttf::TableTag(ttf::kHead);
  const uint32_t length = record.TableLength(kContext, head);
  // The ranges below are built around this length of 54.
  ASSERT_EQ(length, 54u);
  Block whole;
  ASSERT_EQ(record.ReadTable(kContext, head, whole, length), length);
  // The directory entry of head gives where its bytes stand in the file.
  uint32_t offset = 0;
  // Directory entries start after the 12-byte offset table and take 16 bytes, with the table's
  // offset at byte 8. Zero can mean "not found yet" because the file header stands there, so no
  // table starts at 0.
  for (size_t at = 12; at + 16 <= file.size() && offset == 0; at += 16) {
    if (ttf::PackTag(&file[at]) == head) offset = ttf::BigEndian32(&file[at + 8]);
  }
  EXPECT_EQ(std::vector<uint8_t>(whole->Data(), whole->Data() + length),
            std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + length));

  struct Range {
    uint32_t offset;
    uint32_t length;
    uint32_t copied;
  };
  // 50 + 4 ends exactly at 54 and is copied; 51 + 4 = 55 is refused whole, not cut to 3 bytes.
  // 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and look valid. The requested length is capped at
  // the 64-byte buffer, so the range from 2 asks for 2 + 64 = 66.
  for (const Range range : {Range{0, 54, 54}, Range{50, 4, 4}, Range{51, 4, 0}, Range{54, 1, 0},
                            Range{0xFFFFFFFF, 2, 0}, Range{2, 0xFFFFFFFF, 0}, Range{0, 0, 0}}) {
    SCOPED_TRACE(std::to_string(range.offset) + "+" + std::to_string(range.length));
    // The 0xEE filling makes a refused read that still touched the buffer visible.
    std::vector<uint8_t> bytes(64, 0xEE);
    const uint32_t copied =
        record.ReadTablePart(kContext, head, range.offset, bytes.data(), std::min<uint32_t>(range.length, 64));
    EXPECT_EQ(copied, std::min<uint32_t>(range.copied, 64));
    if (copied == 0) {
      EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0xEE)) << "nothing written";
    }
  }
  EXPECT_EQ(record.TableLength(kContext, ttf::TableTag(ttf::kPCLT)), 0u);
}

// DejaVu's bytes with one fault each: the record finds no table that is not wholly in the
// file, and the tables a damage leaves alone are still read.
std::vector<uint8_t> DejaVu() {
  return ::test::ReadHostFileBytes(std::string(kFontDirectory) + "/" + kDejaVuSans);
}

// Overwrites one big-endian 32-bit field of the named table's directory entry: field 8 is its
// offset, field 12 its length. The font must have an intact header and directory, since the entry
// count is read from byte 4. A tag that is not present leaves the bytes unchanged, and checksums
// are not updated.
void SetEntry(std::vector<uint8_t>& font, const char* tag, size_t field, uint32_t value) {
  const uint16_t count = ttf::BigEndian16(&font[4]);
  for (size_t at = 12; at < 12 + size_t{16} * count; at += 16) {
    if (ttf::PackTag(&font[at]) != ttf::PackTag(reinterpret_cast<const uint8_t*>(tag))) continue;
    for (int i = 0; i < 4; ++i) font[at + field + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
}

// Builds just a collection header of 16 bytes: the tag, version 1.0, the face count and a single
// face offset. No font follows, whatever count is given.
std::vector<uint8_t> Collection(uint32_t faces, uint32_t firstOffset) {
  std::vector<uint8_t> bytes = {'t', 't', 'c', 'f', 0, 1, 0, 0};
  for (uint32_t value : {faces, firstOffset}) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (24 - 8 * i)));
  }
  return bytes;
}

TEST_F(FontFileRecordTest, ADamagedFontFailsItsTablesCleanly) {
  const std::vector<uint8_t> intact = DejaVu();
  ASSERT_FALSE(intact.empty());
  struct Case {
    const char* what;
    std::vector<uint8_t> font;
    uint32_t face;
    int32_t required;
    bool cmap;
  };
  std::vector<Case> cases;
  cases.push_back({"intact", intact, 0, 1, true});
  // 12 + 48 + 5 = 65 bytes: three whole entries and five bytes of a fourth.
  cases.push_back({"cut inside the directory", {intact.begin(), intact.begin() + 12 + 16 * 3 + 5}, 0, 0, false});
  std::vector<uint8_t> font = intact;
  // Added to the table's offset in 32 bits this length wraps: an offset of 0x100 would seem to end
  // at 0xF0, inside the file.
  SetEntry(font, "glyf", 12, 0xFFFFFFF0);
  cases.push_back({"glyf longer than the file", font, 0, 0, true});
  font = intact;
  // The offset itself is inside the file, but just three bytes remain after it.
  SetEntry(font, "loca", 8, static_cast<uint32_t>(intact.size()) - 3);
  cases.push_back({"loca starting near the end", font, 0, 0, true});
  font = intact;
  // The count becomes 65535, a directory of 12 + 65535 * 16 = 1048572 bytes. The real entries at
  // its front must still be found.
  font[4] = font[5] = 0xFF;
  cases.push_back({"more entries than the file holds", font, 0, 1, true});
  cases.push_back({"a second face of a plain font", intact, 1, 0, false});
  cases.push_back({"a collection whose face lies past the end", Collection(1, 0xFFFFFF00), 0, 0, false});
  // The header counts one face, so index 1 has no offset to read.
  cases.push_back({"a collection asked for a face it lacks", Collection(1, 12), 1, 0, false});
  cases.push_back({"an empty file", {}, 0, 0, false});
  TemporaryFontDirectory directory;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // A separate name for each case matters because records are pooled by location; a reused name
    // could bring back the record of the case before.
    const std::string name = "case" + std::to_string(i) + ".ttf";
    directory.Write(name, c.font);
    // Open expects a record even for a broken file, so damage shows as missing tables and not as a
    // null record.
    auto handle = Open({name, c.face});
    EXPECT_EQ(handle->HasRequiredTables(kContext), c.required);
    EXPECT_EQ(handle->GetTableLength(kContext, ttf::kCmap) != 0, c.cmap);
    // The results of this call and the glyph read below are ignored: on damaged tables the calls
    // just have to return.
    uint16_t count = 0;
    (void)handle->GetNumGlyphs(kContext, count);
    Block glyph;
    (void)handle->GetGlyphData(kContext, 1, 36, glyph);
  }
}

TEST_F(FontFileRecordTest, ANameLeavingTheFontDirectoryOrAMissingFileHasNoTables) {
  // The first two paths lead to the real font, so they are refused for their form and not because
  // nothing is there. The others are a missing file, a directory and an empty name.
  for (const char* path : {"../fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "truetype/dejavu/Missing.ttf", "truetype/dejavu", ""}) {
    SCOPED_TRACE(path);
    GTTFontFileRecord record(1, {path, 0});
    EXPECT_EQ(record.HasRequiredTables(kContext), 0);
    EXPECT_EQ(record.TableLength(kContext, ttf::TableTag(ttf::kHead)), 0u);
  }
}

// One record per font file: a second handle on the same file shares the pooled record.
TEST_F(FontFileRecordTest, HandlesOnOneFileShareItsPooledRecord) {
  FontSources::OpenFile first = FontSources::Open({kDejaVuSans, 0});
  FontSources::OpenFile second = FontSources::Open({kDejaVuSans, 0});
  FontSources::OpenFile other = FontSources::Open({"truetype/dejavu/DejaVuSerif.ttf", 0});
  EXPECT_EQ(first.record, second.record);
  EXPECT_NE(first.record, other.record);
  // The pooled record carries the key computed from the location alone, which is how a later open
  // finds it.
  EXPECT_EQ(first.record->Key(), FontFileLocation({kDejaVuSans, 0}).Key());
  EXPECT_EQ(first.record->ReferenceCount(), 3) << "two handles and the pool";
  EXPECT_EQ(pool_->Count(), 2u);
}

// The record's own part: its version, its file's path and its face.
TEST_F(FontFileRecordTest, TheRecordSavesItsLocationAfterItsCaches) {
  // The path need not exist, since saving and comparing the location reads no font.
  GTTFontFileRecord record(9, {"truetype/x.ttf", 3});
  const Bytes bytes = Save(&record);
  // The expected end of the saved bytes: version 1, the path, then face 3. Comparing from the end
  // keeps the test independent of the caches stored before it.
  Bytes tail;
  model::test::Put32(tail, 1);
  model::test::PutText(tail, "truetype/x.ttf");
  model::test::Put32(tail, 3);
  // Without this check a short save would put the start of the tail before the first byte.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail);
  EXPECT_EQ(bytes.size(), record.RecursiveStoredSize());
  std::unique_ptr<GTTFontFileRecord> restored(Restore<GTTFontFileRecord>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Location(), record.Location());
  EXPECT_TRUE(restored->IsEquivalentTo(&record));
}

// A damaged spool file naming a file outside the font directory restores a record that
// reads nothing.
TEST_F(FontFileRecordTest, ARestoredPathOutsideTheFontDirectoryIsDropped) {
  GTTFontFileRecord record(9, {"../../../etc/passwd", 0});
  std::unique_ptr<GTTFontFileRecord> restored(Restore<GTTFontFileRecord>(Save(&record)));
  ASSERT_NE(restored, nullptr);
  // The restored path is empty, which the test of refused names shows to have no tables.
  EXPECT_EQ(restored->Location().path, "");
  EXPECT_EQ(restored->TableLength(kContext, ttf::TableTag(ttf::kHead)), 0u);
}

constexpr const char* kSpoolVariable = "Z410_TEST_FONT_SPOOL";

// The record of a job's font goes into the job's font spool file; another process that
// reads the file gets the record back (its class restored by the factory), answers from
// its caches and reopens the font for the rest.
TEST_F(FontFileRecordTest, ASpooledRecordRestoresInAFreshProcess) {
  {
    FontSources::OpenFile file = FontSources::Open({kDejaVuSans, 0});
    // Mapping 'A' and reading its glyph with 1 as the second argument fills the caches before the
    // save; the child process expects to find this glyph cached.
    const uint16_t glyph = file.handle->MapCharToGlyph(kContext, 0, u'A', kUnicode);
    Block data;
    ASSERT_GT(file.handle->GetGlyphData(kContext, 1, glyph, data), 0u);
    // The record must be registered under the owner that SaveToFile is given next.
    ASSERT_EQ(file.handle->Register(kOwner), 1);
    OLBinaryFile spool(path_.c_str(), "wb+");
    ASSERT_EQ(pool_->SaveToFile(spool, kOwner), 1);
  }
  const std::filesystem::path host =
      std::filesystem::temp_directory_path() / ("z410-font-spool-" + std::to_string(std::random_device{}()) + ".fnt");
  {
    // The spool is copied to a real file because the child process has to read it. The random
    // number in the name keeps parallel runs apart, and the stream closes with this block, before
    // the child starts.
    const Bytes bytes = FileBytes();
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The child runs the one case whatever shard of the cases this process runs.
  const std::string log = host.string() + ".log";
  // The executable link is resolved here, because inside the command /proc/self/exe would name the
  // program reading it, not this test.
  const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kSpoolVariable) + "=" +
                              host.string() + " " + std::filesystem::read_symlink("/proc/self/exe").string() +
                              " --gtest_filter=FontFileRecordTest.DISABLED_RestoresTheSpoolFileNamed"
                              " --gtest_also_run_disabled_tests > " + log + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ::test::ReadHostFileText(log);
  // Exit status 0 is not enough: a skipped test, or a filter that matches nothing, can also end
  // with it. The OK line proves that the case ran.
  EXPECT_NE(::test::ReadHostFileText(log).find("[       OK ] FontFileRecordTest.DISABLED_RestoresTheSpoolFileNamed"),
            std::string::npos)
      << ::test::ReadHostFileText(log);
  // The files go last, since the failure messages above read the log.
  std::filesystem::remove(host);
  std::filesystem::remove(log);
}

// The other half of the test above, run in a process of its own.
TEST_F(FontFileRecordTest, DISABLED_RestoresTheSpoolFileNamed) {
  const char* spool = std::getenv(kSpoolVariable);
  if (spool == nullptr) GTEST_SKIP() << "run by ASpooledRecordRestoresInAFreshProcess";
  // An empty pool at the start shows that the record found later came from the spool file.
  ASSERT_EQ(pool_->Count(), 0u);
  WriteFileBytes(::test::ReadHostFileBytes(spool));
  {
    OLBinaryFile file(path_.c_str(), "rb");
    ASSERT_EQ(pool_->RestoreFromFile(file), 1);
  }
  ASSERT_EQ(pool_->Count(), 1u);
  const FontFileLocation location{kDejaVuSans, 0};
  // The location's key must lead to the restored record; a second record in the pool would mean
  // that the font was opened anew.
  FontSources::OpenFile file = FontSources::Open(location);
  EXPECT_EQ(file.record->Location(), location);
  EXPECT_EQ(pool_->Count(), 1u) << "the restored record serves the font";
  const uint16_t glyph = file.handle->MapCharToGlyph(kContext, 0, u'A', kUnicode);
  Block cached;
  EXPECT_EQ(file.handle->GetCachedGlyphData(glyph, cached), 1);
  // 'B' was not read before the save, so its glyph data has to come from the reopened font file.
  const uint16_t other = file.handle->MapCharToGlyph(kContext, 0, u'B', kUnicode);
  Block read;
  Block expected;
  // A record outside the pool, with no restored caches, gives the reference bytes.
  GTTFontFileRecord fresh(1, location);
  ASSERT_GT(file.handle->GetGlyphData(kContext, 0, other, read), 0u);
  ASSERT_EQ(fresh.GetGlyphData(kContext, 0, other, expected), read->Size());
  EXPECT_EQ(std::vector<uint8_t>(read->Data(), read->Data() + read->Size()),
            std::vector<uint8_t>(expected->Data(), expected->Data() + expected->Size()));
}

}  // namespace
}  // namespace writers::fonts::test
