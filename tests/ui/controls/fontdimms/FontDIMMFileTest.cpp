// The font DIMM file: its bytes as written, a new DIMM set's file, the enabled flags
// written back, and the printer's own readers finding the fonts in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/GFontSetFiles.h"
#include "driver/fonts/GFontDataFile.h"
#include "ui/controls/fontdimms/GFontDIMMFile.h"
#include "ui/controls/fontdimms/FontDIMMFixture.h"

namespace winnt40test {
namespace fontdimmfiletest {
namespace {

using Bytes = std::vector<uint8_t>;

// The terminating zero is kept because the file's length fields count it: "Office" gives 7 bytes
// and "Z410 Font DIMM Setup" gives 21.
Bytes Text(const char* text) {
  const std::string s(text);
  Bytes bytes(s.begin(), s.end());
  bytes.push_back(0);
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Reads low byte first without a bounds check, so at + 3 must lie inside the vector. The top byte
// is cast before its shift, since as a plain int a value of 0x80 or more would run into the sign
// bit.
uint32_t U32At(const Bytes& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

driver::FontDataEntry Font(const char* name, uint16_t weight, uint16_t italic, std::vector<uint16_t> sets) {
  driver::FontDataEntry font;
  font.name = name;
  font.data = "A19U";
  font.weight = weight;
  font.italic = italic;
  font.pitchAndFamily = 0x20;
  font.formatAndHidden = 2;
  font.symbolSets = std::move(sets);
  return font;
}

TEST(FontDIMMFileFormat, OneFontIsWrittenByteForByte) {
  GFontDIMMFile::Image image = GFontDIMMFile::NewImage();
  image.name = "Office";
  image.fonts.push_back(Font("Univers -Bd", 700, 0, {210, 207}));
  // Header offsets count from the start of the file. The fields add up to 36 bytes, with the font
  // count at 28 and the list of record offsets from 32, places that the later tests read directly.
  const Bytes header = {0,  0, 0, 0,         // kept word
                        64, 0, 0, 0,         // first font record: 36 + 7 + 21
                        0,  0, 0, 0,         // revision as it stands
                        7,  0,               // name length
                        36, 0, 0, 0,         // name offset
                        21, 0,               // author length
                        43, 0, 0, 0,         // author offset
                        0,  0, 1, 0,         // format version
                        1,  0, 0, 0,         // one font
                        64, 0, 0, 0};        // its record
  // Offsets in here count from the record's own start: the name follows the 30 record bytes, and
  // 30 + 8 gives 38 for the selection string. The kind is the byte at 21, and 700 is 0x02BC,
  // stored as BC 02.
  const Bytes record = {30,   0,    0,   0,  // record length 26 + 2 x 2
                        8,    0,             // "Univers" without its suffix
                        30,   0,    0,   0,  // name offset
                        5,    0,             // selection string length
                        38,   0,    0,   0,  // selection string offset
                        0xBC, 0x02,          // weight 700
                        0,    0,             // not italic
                        0x20, 2,             // pitch and family, kind
                        0,    0,             // height
                        2,    0,    210, 0, 207, 0};
  // A font's strings come directly after its record, so the whole file is 36 + 7 + 21 + 30 + 8 + 5
  // + 3 = 110 bytes.
  EXPECT_EQ(GFontDIMMFile::Serialize(image), Join({header, Text("Office"), Text("Z410 Font DIMM Setup"), record,
                                                   Text("Univers"), Text("A19U"), Bytes{'K', 'Z', 'D'}}));
}

TEST(FontDIMMFileFormat, TheHeaderGrowsWithTheFontsAndEveryRecordIsListed) {
  for (size_t count : {0u, 1u, 2u, 5u}) {
    GFontDIMMFile::Image image = GFontDIMMFile::NewImage();
    for (size_t i = 0; i < count; ++i) image.fonts.push_back(Font(("F" + std::to_string(i)).c_str(), 400, 0, {208}));
    const Bytes file = GFontDIMMFile::Serialize(image);
    // One offset slot exists even without fonts, so 0 and 1 font both give 36, while 2 give 40 and
    // 5 give 52.
    const size_t headerSize = count > 1 ? 32 + 4 * count : 36;
    EXPECT_EQ(U32At(file, 14), headerSize) << count;
    EXPECT_EQ(U32At(file, 28), count);
    // With no fonts this offset marks where the three closing bytes begin, so the size check below
    // holds for zero too.
    size_t expected = U32At(file, 4);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(U32At(file, 32 + 4 * i), expected) << count << " " << i;
      // 28 is 26 + 2 for the single symbol set, so each font takes 36 bytes and font i starts 36 *
      // i after the first.
      expected += 28 + 3 + 5;  // record with one symbol set, "Fi", "A19U"
    }
    EXPECT_EQ(file.size(), expected + 3);
    const auto again = GFontDIMMFile::Parse(file);
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->fonts.size(), count);
    if (count > 0) {
      EXPECT_EQ(again->fonts.back().name, "F" + std::to_string(count - 1));
    }
  }
}

TEST(FontDIMMFileFormat, StyleSuffixesAreCutOffWhenWrittenAndShownWhenRead) {
  GFontDIMMFile::Image image = GFontDIMMFile::NewImage();
  image.fonts.push_back(Font("Univers -Bd -It", 700, 1, {210}));
  // The written name is only "Univers", so the suffixes expected after parsing have to come from
  // the record's other fields, here weight 700 and italic 1.
  const auto again = GFontDIMMFile::Parse(GFontDIMMFile::Serialize(image));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->fonts.at(0).name, "Univers -Bd -It");
  EXPECT_EQ(GFontDIMMFile::StoredName("Univers -Bd -It"), "Univers");
  EXPECT_EQ(GFontDIMMFile::StoredName("Univers -It"), "Univers");
}

TEST(FontDIMMFileFormat, BytesThatAreNoDIMMFileDoNotRead) {
  const Bytes good = GFontDIMMFile::Serialize(GFontDIMMFile::NewImage());
  Bytes nameOutside = good;
  // Byte 14 is the low byte of the name offset and byte 18 that of the author length, so each
  // change points past the end of this short file. The 35 zero bytes are one short of the smallest
  // header, and the cut at 40 loses the strings the header refers to.
  nameOutside[14] = 200;
  Bytes authorTooLong = good;
  authorTooLong[18] = 0xFF;
  for (const Bytes& bytes :
       {Bytes(35, 0), Bytes(), nameOutside, authorTooLong, Bytes(good.begin(), good.begin() + 40)}) {
    EXPECT_FALSE(GFontDIMMFile::Parse(bytes).has_value());
  }
}

using FontDIMMFileTest = FontDIMMTest;

TEST_F(FontDIMMFileTest, ANewDIMMGetsAUniqueFileOfItsSetAndTheDriverListsItsFonts) {
  GFontDIMMFile dimm(*driver_, 7);
  EXPECT_FALSE(dimm.ReadAll());
  const std::u16string path = dimm.Path();
  // 13 is the backslash plus a 12-character name: "kzdim", two characters that are left unchecked,
  // and "2.kzd".
  ASSERT_EQ(path.size(), moduleDirectory_.size() + 13);
  const std::u16string name = path.substr(moduleDirectory_.size() + 1);
  EXPECT_EQ(name.substr(0, 5), u"kzdim");
  EXPECT_EQ(name.substr(7), u"2.kzd");
  dimm.SetName("Office");
  EXPECT_EQ(dimm.AddFont(Font("Univers -Bd", 700, 0, {210, 207})), 1);
  // A name already in the file is refused with 0, even though its symbol sets differ.
  EXPECT_EQ(dimm.AddFont(Font("Univers -Bd", 700, 0, {210})), 0);
  EXPECT_EQ(dimm.AddFont(Font("Garamond", 400, 0, {208})), 1);
  ASSERT_TRUE(dimm.Flush());
  EXPECT_EQ(SetFile(7), path);
  const Bytes written = ReadFile(path);
  EXPECT_EQ(U32At(written, 8), 1u);  // revision

  GFontDataFile reader(*driver_, 7);
  int32_t id = 0;
  ASSERT_NE(reader.Open(id), nullptr);
  std::vector<std::string> names;
  // The lambda captures nothing, so the vector reaches it through the untyped user pointer.
  EXPECT_EQ(reader.EnumerateFonts(
                [](const char* font, const char*, const driver::FontDataEntry&, void* user) {
                  static_cast<std::vector<std::string>*>(user)->push_back(font);
                  return 1;
                },
                &names),
            2);
  // Garamond is listed first although it was added second.
  EXPECT_EQ(names, (std::vector<std::string>{"Garamond", "Univers -Bd"}));
}

TEST_F(FontDIMMFileTest, DisablingAFontSetsBit7AndCountsTheRevision) {
  {
    GFontDIMMFile dimm(*driver_, 6);
    (void)dimm.ReadAll();
    ASSERT_EQ(dimm.AddFont(Font("Univers", 400, 0, {210})), 1);
    ASSERT_TRUE(dimm.Flush());
  }
  (void)GFontSetFiles::SetFontSetState(*driver_, 6, 1);
  const std::u16string path = SetFile(6);
  // The order matters: the first flush above left revision 1, disabling makes it 2 and enabling
  // again makes it 3.
  for (const bool enabled : {false, true}) {
    GFontDIMMFile dimm(*driver_, 6);
    ASSERT_TRUE(dimm.ReadAll());
    EXPECT_EQ(dimm.Path(), path);
    EXPECT_EQ(dimm.SetFontEnabled("Univers", enabled), 1);
    EXPECT_EQ(dimm.SetFontEnabled("Unknown", enabled), 0);
    ASSERT_TRUE(dimm.Flush());
    const Bytes written = ReadFile(path);
    const size_t record = U32At(written, 32);
    // Font() sets the kind to 2, and bit 7 on top gives 0x82. Enabling must clear that bit and
    // leave the 2 in place.
    EXPECT_EQ(written[record + 21], enabled ? 0x02 : 0x82);
    EXPECT_EQ(U32At(written, 8), enabled ? 3u : 2u);
  }
}

// The inner scope ends the object's life without a Flush, and that is what removes the file
// reserved for it. The set is given no path either.
TEST_F(FontDIMMFileTest, AFreshNameNeverWrittenLeavesNoFileBehind) {
  {
    GFontDIMMFile dimm(*driver_, 8);
    (void)dimm.ReadAll();
    EXPECT_TRUE(Exists(dimm.Path()));  // taken by creating it, so no other set gets it
  }
  EXPECT_TRUE(ModuleFiles(u"kzdim*.kzd").empty());
  EXPECT_TRUE(SetFile(8).empty());
}

}  // namespace
}  // namespace fontdimmfiletest
}  // namespace winnt40test
