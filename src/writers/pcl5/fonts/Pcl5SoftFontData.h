#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The bytes of the PCL 5 soft fonts the writer downloads: font headers (TrueType format 15
// or 16, bitmap format 20 or 16, label fonts) and character records. Numbers inside are
// big-endian. A universal printer takes format 16 headers with 16-bit codes and 32-bit
// segment sizes; any other printer takes formats 15 and 20 with 8-bit codes.
namespace pcl5font {

// The stroke-weight byte of a font weight (100 to 900); 0 for the usual weights and for
// any weight between the listed ones.
uint8_t StrokeWeight(uint32_t weight);
// The point size of a height in dots at a resolution: (size x 72 + 72) / resolution.
uint16_t PointSize(int32_t sizeInDots, int32_t resolution);
// The sum of the big-endian 32-bit words of a table, its last word padded with zeros.
uint32_t TrueTypeTableChecksum(std::span<const uint8_t> table);
// The two's complement of the byte sum, modulo 256.
uint8_t HeaderChecksum(std::span<const uint8_t> bytes);

// One table of the font's table segment: its tag, and its bytes (empty when the font has
// none; gdir is always listed, empty).
struct TrueTypeTable {
  const char* tag;
  std::vector<uint8_t> bytes;
};

// What a TrueType font header declares besides the tables.
struct TrueTypeHeaderInput {
  bool universal = false;
  uint32_t weight = 400;
  uint8_t typefaceLow = 0;  // the low byte of the font id
  std::string name;
  // The tables of the segment in directory order, as TrueTypeDirectoryOrder lists them.
  std::vector<TrueTypeTable> tables;
  std::vector<uint8_t> pclt;  // empty without one
  std::vector<uint8_t> os2;   // empty without one
  uint16_t spaceAdvance = 0;  // the pitch without a PCLT table
};
// The tags of the table segment in directory order.
std::vector<const char*> TrueTypeDirectoryOrder();
// The whole header block: the 72-byte header, its segments, the end segment, a reserved
// byte and the checksum. Empty when head is missing or shorter than its fixed part.
std::vector<uint8_t> MakeTrueTypeHeader(const TrueTypeHeaderInput& input);
// The table directory and tables of the "GT" segment.
std::vector<uint8_t> TrueTypeTableSegment(const std::vector<TrueTypeTable>& tables);

// One TrueType character record (what follows "(s#W"): the class 15 descriptor, the
// glyph index, its data, a reserved byte and the checksum. Data too large for the record's
// 16-bit size goes as an empty glyph.
std::vector<uint8_t> TrueTypeCharacterRecord(uint16_t glyph, std::span<const uint8_t> data);

// What a bitmap or label font header declares.
struct BitmapHeaderInput {
  bool universal = false;
  int16_t baseline = 0;    // the ascent in dots
  int16_t cellWidth = 0;
  int16_t cellHeight = 0;  // size plus descent
  uint16_t pointSize = 0;
  uint32_t weight = 400;
  uint16_t symbolSet = 21;
  uint8_t typefaceLow = 0;
  std::string name;
  int16_t xResolution = 0;
  int16_t yResolution = 0;
};
// A format 20 header of 68 bytes, or with universal a format 16 block of 90 bytes.
std::vector<uint8_t> MakeBitmapHeader(const BitmapHeaderInput& input);
// The header of one 256-code page of a label font: format 20, symbol set 9U, typeface
// 0xFE.
std::vector<uint8_t> MakeLabelFontHeader(BitmapHeaderInput input);

// The box of a glyph image and its rows, each padded to 32 bits.
struct BitmapGlyph {
  int16_t left = 0;
  int16_t top = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::span<const uint8_t> image;
};
// The blocks of a bitmap character record, each sent after its own "(s#W": one block
// when the record is below 32768 bytes; else a first block of the descriptor and 16384
// image bytes and continuation blocks of at most 16400 image bytes.
std::vector<std::vector<uint8_t>> BitmapCharacterBlocks(const BitmapGlyph& glyph);

}  // namespace pcl5font
