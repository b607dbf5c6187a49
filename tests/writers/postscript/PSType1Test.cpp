// The Type 1 pieces of the PostScript writer's downloaded fonts: charstring numbers, the
// two encryptions, eexec sections and charstrings made from outline records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writers/postscript/fonts/PSType1.h"

namespace pstest {
namespace {

using psfont::Bytes;

// The Type 1 decryption, to read back what was encrypted.
Bytes Decrypt(const Bytes& cipher, uint16_t key) {
  // Takes the key as 16 bits. With key 55665 the first cipher byte is XORed with 55665 >> 8 = 217.
  Bytes plain;
  uint16_t r = key;
  for (uint8_t c : cipher) {
    plain.push_back(static_cast<uint8_t>(c ^ (r >> 8)));
    // The running key advances on the cipher byte, not the plain one, so decryption steps through
    // the same keys as encryption. The cast keeps the low 16 bits.
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
  }
  return plain;
}

// Low byte first: 500 becomes 0xF4, 0x01.
void Put16(Bytes& out, int32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutPoint(Bytes& out, int32_t x, int32_t y) {
  // Coordinates are 16.16 fixed point, so 10 is stored as 00 00 0A 00. The cast comes before the
  // shift so that a negative coordinate is shifted as unsigned.
  Put32(out, static_cast<uint32_t>(x) << 16);
  Put32(out, static_cast<uint32_t>(y) << 16);
}

struct Curve {
  uint16_t type;
  std::vector<std::pair<int32_t, int32_t>> points;
};

// An outline record: x side bearing 10, advance 500, y side bearing 0, one contour.
Bytes Outline(std::pair<int32_t, int32_t> start, const std::vector<Curve>& curves) {
  Bytes contour;
  PutPoint(contour, start.first, start.second);
  for (const Curve& curve : curves) {
    Put16(contour, curve.type);
    Put16(contour, static_cast<int32_t>(curve.points.size()));
    for (const auto& [x, y] : curve.points) PutPoint(contour, x, y);
  }
  Bytes record = {0, 0};
  Put16(record, 10);
  Put16(record, 500);
  Put16(record, 0);
  Put16(record, 0);
  // The length counts itself and the zero word after it, hence the 8. The start point then begins
  // at offset 18, the first curve's type at 26 and its point count at 28; the damage test pokes
  // bytes by these offsets.
  Put32(record, static_cast<uint32_t>(contour.size() + 8));
  Put32(record, 0);
  record.insert(record.end(), contour.begin(), contour.end());
  return record;
}

// The lead bytes and "10 0 500 0 sbw".
Bytes Start() { return {71, 36, 181, 202, 149, 139, 248, 136, 139, 12, 7}; }

// The values sit on both sides of each change of length: 107 is the last in one byte, 1131 = (250
// - 247) * 256 + 255 + 108 the last in two. Beyond that come 255 and four bytes, high byte first.
TEST(PSType1, CharStringNumbersTakeOneTwoOrFiveBytes) {
  const std::vector<std::pair<int32_t, Bytes>> cases = {
      {0, {139}},         {107, {246}},       {-107, {32}},      {108, {247, 0}},
      {1131, {250, 255}}, {-108, {251, 0}},   {-1131, {254, 255}}, {1132, {255, 0, 0, 4, 108}},
      {-1132, {255, 0xFF, 0xFF, 0xFB, 0x94}},
  };
  for (const auto& [value, bytes] : cases) {
    Bytes out;
    psfont::EncodeCharStringNumber(value, out);
    EXPECT_EQ(out, bytes) << value;
  }
}

TEST(PSType1, EncryptionRoundsTripAndTheNotdefCharStringIsAnEmptyGlyph) {
  const Bytes plain = {1, 2, 3, 250, 0, 77};
  // Encrypt adds no lead bytes of its own: its output decrypts to exactly the input, so a caller
  // has to put them in front.
  EXPECT_EQ(Decrypt(psfont::Encrypt(plain, 55665), 55665), plain);
  // The .notdef charstring the blocks carry: lead bytes, "0 0 hsbw endchar" after them.
  const Bytes notdef = Decrypt({87, 219, 45, 58, 84, 207, 112, 17}, psfont::kCharStringKey);
  EXPECT_EQ(Bytes(notdef.begin() + 4, notdef.end()), (Bytes{139, 139, 13, 14}));
}

TEST(PSType1, AnEexecSectionOfHundredBytesIsFourHexLinesThenZerosAndCleartomark) {
  const Bytes plain(100, 'x');
  const std::string hex = psfont::EexecHex(plain);
  ASSERT_EQ(hex.size(), 200u);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // 200 digits make three lines of 64 and one of 8. The short line gets a line end too, so the
  // zeros start on a line of their own.
  std::string expected = hex.substr(0, 64) + "\r\n" + hex.substr(64, 64) + "\r\n" + hex.substr(128, 64) + "\r\n" +
                         hex.substr(192) + "\r\n";
  for (int i = 0; i < 8; ++i) expected += std::string(64, '0') + "\r\n";
  EXPECT_EQ(psfont::EexecLines(hex), expected + "cleartomark\r\n");
  // Read back, the cipher gives the plain bytes.
  Bytes cipher;
  for (size_t i = 0; i < hex.size(); i += 2) cipher.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  EXPECT_EQ(Decrypt(cipher, 55665), plain);
}

TEST(PSType1, FontIdsAreTheNamesLeadingNumber) {
  EXPECT_EQ(psfont::FontIdFromName("12TTAlpha"), 12);
  // A name without leading digits gives 0, the same answer as a name that starts with 0.
  EXPECT_EQ(psfont::FontIdFromName("Alpha"), 0);
  EXPECT_EQ(psfont::FontIdFromName("0BMx"), 0);
  EXPECT_EQ(psfont::FontIdFromName(std::string(40, '9')), INT32_MAX);  // never wraps
}

TEST(PSType1, LinesPickTheShortestCommand) {
  const Bytes record = Outline({10, 0}, {{1, {{10, 100}, {200, 100}, {300, 300}}}});
  // vmoveto 0, vlineto 100, hlineto 190, rlineto (100, 200), closepath, endchar.
  Bytes expected = Start();
  // One-byte operands are the value plus 139, so 239 is 100. The pair 247, 82 is 82 + 108 = 190,
  // and 247, 92 is 200. The move is 0 because the side bearing already puts the pen at (10, 0).
  expected.insert(expected.end(), {139, 4, 239, 7, 247, 82, 6, 239, 247, 92, 5, 9, 14});
  EXPECT_EQ(psfont::CharStringOf(record), expected);
}

TEST(PSType1, CubicsGoThreePointsAtATimeAndTwoLeftOverStartAtTheCurrentPoint) {
  const Bytes record = Outline({20, 10}, {{0x80, {{30, 10}, {40, 20}, {40, 30}, {40, 40}, {30, 50}}}});
  Bytes expected = Start();
  expected.insert(expected.end(), {149, 149, 21});              // rmoveto 10 10
  expected.insert(expected.end(), {149, 139, 149, 149, 139, 149, 8});  // (30,10)(40,20)(40,30)
  // The pen stands at (40, 30), so the first control point is 0 0, then come 0 10 and -10 10,
  // where 129 is -10. Without the repeated current point the two leftover points could not fill a
  // curve.
  expected.insert(expected.end(), {139, 139, 139, 149, 129, 149, 8});  // current, (40,40), (30,50)
  expected.insert(expected.end(), {9, 14});
  EXPECT_EQ(psfont::CharStringOf(record), expected);
}

TEST(PSType1, QuadraticSplinesBecomeCubicsThroughTheMidpoints) {
  // From (10, 0) over (40, 30) and (70, 30) to (70, 0): midpoint (55, 30), then the end.
  const Bytes record = Outline({10, 0}, {{2, {{40, 30}, {70, 30}, {70, 0}}}});
  Bytes expected = Start();
  // The operands are steps from the point before: 159 159 goes 20 20 from (10, 0) to (30, 20), and
  // 154 149 goes 15 10 on to (45, 30).
  expected.insert(expected.end(), {139, 4});
  // (2q + P) / 3 = (30, 20), (2q + E) / 3 = (45, 30), E = (55, 30).
  expected.insert(expected.end(), {159, 159, 154, 149, 149, 139, 8});
  // P (55, 30), q (70, 30), E (70, 0): (65, 30), (70, 20).
  expected.insert(expected.end(), {149, 139, 144, 129, 139, 119, 8});
  expected.insert(expected.end(), {9, 14});
  EXPECT_EQ(psfont::CharStringOf(record), expected);
}

TEST(PSType1, DamagedRecordsEndTheOutlineWhereTheyBreak) {
  EXPECT_FALSE(psfont::CharStringOf(Bytes(9, 0)).has_value());
  Bytes record = Outline({10, 0}, {{1, {{10, 100}}}});
  record[28] = 50;  // the curve claims 50 points
  Bytes expected = Start();
  // The move made before the break stays, the contour is still closed and the glyph still ends, so
  // the charstring remains complete.
  expected.insert(expected.end(), {139, 4, 9, 14});
  EXPECT_EQ(psfont::CharStringOf(record), expected);
  Bytes oversized = Outline({10, 0}, {{1, {{10, 100}}}});
  oversized[13] = 0x7F;  // the contour claims more bytes than the record has
  // Offset 13 is the top byte of the little-endian length, so the contour is dropped whole: not
  // even its move is written.
  Bytes ended = Start();
  ended.push_back(14);
  EXPECT_EQ(psfont::CharStringOf(oversized), ended);
}

TEST(PSType1, AnEntryNamesTheLowByteAndCarriesTheEncryptedCharString) {
  const Bytes charString = {71, 36, 181, 202, 139, 139, 13, 14};
  const Bytes entry = psfont::CharStringEntry(0x141, charString);
  const std::string head = "/G41 8 RD ";
  // 10 bytes of head, 8 of cipher and 4 of " ND ". The 8 in the head counts the lead bytes too.
  ASSERT_EQ(entry.size(), head.size() + 8 + 4);
  EXPECT_EQ(std::string(entry.begin(), entry.begin() + 10), head);
  EXPECT_EQ(Decrypt(Bytes(entry.begin() + 10, entry.end() - 4), psfont::kCharStringKey), charString);
  EXPECT_EQ(std::string(entry.end() - 4, entry.end()), " ND ");
}

}  // namespace
}  // namespace pstest
