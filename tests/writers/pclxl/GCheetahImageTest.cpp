// The PCL XL writer's images and raster patterns, read back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GPaletteTable.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"
#include "writers/GPatternPaint.h"
#include "writers/pclxl/CheetahFixture.h"
#include "writers/pclxl/JpegDecoding.h"
#include "writers/raster/GDitherMatrix.h"

namespace xltest {
namespace {

using ByteVector = std::vector<uint8_t>;

// Operator codes, compared with an operation's `op` to pick it out of a parsed stream.
constexpr uint8_t kSetColorSpace = 0x6A;
constexpr uint8_t kBeginImage = 0xB0;
constexpr uint8_t kReadImage = 0xB1;
constexpr uint8_t kBeginRastPattern = 0xB3;
// Attribute ids, used to look up a value within one operation. Unlike the operator codes above
// they are 16 bits wide.
constexpr uint16_t kPaletteData = 0x06;
constexpr uint16_t kColorDepth = 0x62;
constexpr uint16_t kBlockHeight = 0x63;
constexpr uint16_t kCompressMode = 0x65;
constexpr uint16_t kDestinationSize = 0x67;
constexpr uint16_t kStartLine = 0x6D;

// A top-down bitmap of packed rows that owns a copy of the bytes; the palette (from new)
// goes to the bitmap.
GBitmap MakeBitmap(int16_t width, int16_t height, uint8_t bits, const ByteVector& rows, GPaletteTable* palette = nullptr) {
  GBitmapDescription description;
  // Marks the array from new[] below as the bitmap's own, so the caller's vector may go away once
  // the bitmap is made.
  description.ownsData = 1;
  // At least one byte is allocated, so an empty `rows` still gives a real pointer while dataSize
  // stays 0.
  description.data = new uint8_t[std::max<size_t>(rows.size(), 1)];
  std::copy(rows.begin(), rows.end(), description.data);
  description.dataSize = static_cast<uint32_t>(rows.size());
  description.rectangle = {0, 0, width, height};
  description.bits = bits;
  description.palette = palette;
  return GBitmap(description);
}

// The rows stored compressed: their 32-bit size, then their LZW code (cut to `keep`
// bytes of it when given).
GBitmap CompressedBitmap(int16_t width, int16_t height, const ByteVector& rows, size_t keep = SIZE_MAX) {
  GLzwCoder coder;
  GByteInStream plain(rows);
  GByteOutStream packed;
  EXPECT_TRUE(coder.Encode(plain, packed));
  const auto size = static_cast<uint32_t>(rows.size());
  // The size is that of the expanded rows, low byte first: 32 x 4 pixels of 8 bits are 128 bytes,
  // stored as 0x80, 0, 0, 0.
  ByteVector stored = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                       static_cast<uint8_t>(size >> 24)};
  // Cutting shortens the code but leaves the size in front of it unchanged, so a cut bitmap still
  // announces its full rows. With a keep of 10, at most 14 bytes are stored.
  stored.insert(stored.end(), packed.Bytes().begin(),
                packed.Bytes().begin() + static_cast<ptrdiff_t>(std::min(keep, packed.Tell())));
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = new uint8_t[stored.size()];
  std::copy(stored.begin(), stored.end(), description.data);
  // Here dataSize counts the stored bytes, prefix included, and not the expanded pixels.
  description.dataSize = static_cast<uint32_t>(stored.size());
  description.rectangle = {0, 0, width, height};
  description.bits = 8;
  // Kind 3 goes with the layout built above, a size prefix followed by LZW code.
  description.compressionKind = 3;
  return GBitmap(description);
}

GPaletteTable* Palette(const std::vector<GRGBColor>& colors) {
  // These pointers reach into the argument and are gone when the call returns, so the table must
  // take the colours while it is being built.
  std::vector<const GRGBColor*> entries;
  for (const GRGBColor& color : colors) entries.push_back(&color);
  return new GPaletteTable(entries);
}

// Smooth colour (blue, green, red order) with a soft wave: photographic to the JPEG test.
ByteVector SmoothRows(int width, int height) {
  ByteVector rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The wave changes by at most 5 levels from one column to the next, and the ramp adds 1, so
      // neighbouring pixels stay about 6 levels apart. The clamp is needed because the brightest
      // corner of a 64 x 64 image could pass 255.
      const double wave = 30 * std::sin(x / 6.0) * std::cos(y / 8.0);
      for (int c = 0; c < 3; ++c) rows.push_back(static_cast<uint8_t>(std::clamp(70.0 + x + y + 20 * c + wave, 0.0, 255.0)));
    }
  }
  return rows;
}

// Black and white stripes one pixel wide: every step a hard edge.
ByteVector StripedRows(int width, int height) {
  ByteVector rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows.insert(rows.end(), 3, x % 2 == 0 ? 0 : 255);
  }
  return rows;
}

class CheetahImage : public CheetahFixture {
 protected:
  // Starts the job and a page with the settings made so far.
  void Open() {
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
  }
  // Mode gives the number before the dot and flag the number after it. Both attributes are needed,
  // since with one of them alone the writer falls back to class 2.0, as the job tests check.
  void ProtocolClass21() {
    AddAttribute(new GValueAttribute(2, attr::kPDLMode));
    AddAttribute(new GValueAttribute(1, attr::kPDLModeFlag));
  }

  // The operators the writer wrote for the bitmap placed at (100, 200) in its own size.
  Parsed Image(const GBitmap& bitmap) {
    const GRect bounds = bitmap.Bounds();
    // The destination is as large as the bitmap, so neither scaling nor the halftoning tied to it
    // takes part.
    const GRect destination{100, 200, static_cast<int16_t>(100 + bounds.Width()),
                            static_cast<int16_t>(200 + bounds.Height())};
    return Written([&] { writer->WriteImage(bitmap, nullptr, bounds, destination, 0, 0); });
  }

  Parsed Written(const std::function<void()>& draw) {
    // Flushing on both sides of `draw` makes the slice hold exactly what it wrote: nothing left
    // over from before, nothing still in the buffer.
    XLFlushStream(writer->Stream());
    const size_t before = channel->bytes.size();
    draw();
    XLFlushStream(writer->Stream());
    return Parse(ByteVector(channel->bytes.begin() + static_cast<ptrdiff_t>(before), channel->bytes.end()), false);
  }

  // The result points into `parsed`, which must outlive it, and is null when the operator does not
  // occur.
  static const Operation* First(const Parsed& parsed, uint8_t op) {
    for (const Operation& o : parsed.operations) {
      if (o.op == op) return &o;
    }
    return nullptr;
  }
  static std::vector<const Operation*> All(const Parsed& parsed, uint8_t op) {
    std::vector<const Operation*> found;
    for (const Operation& o : parsed.operations) {
      if (o.op == op) found.push_back(&o);
    }
    return found;
  }
};

TEST_F(CheetahImage, AOneBitGrayImageIsDirectPixelsRunLengthEncoded) {
  // No setting is made here, and the writer then works in gray with run-length coding,
  // CompressMode 1. Tests that need colour or raw data have to ask for it before opening.
  Open();
  const Parsed parsed = Image(MakeBitmap(16, 2, 1, {0xFF, 0x00, 0x0F, 0xF0}));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(Dump(parsed),
            "SetColorSpace ColorSpace=ub(1)\n"
            "SetCursor Point=s16xy(100,200)\n"
            "BeginImage ColorMapping=ub(0) ColorDepth=ub(0) SourceWidth=u16(16) SourceHeight=u16(2) "
            "DestinationSize=u16xy(16,2)\n"
            "ReadImage StartLine=u16(0) BlockHeight=u16(2) CompressMode=ub(1) [data 9]\n"
            "EndImage\n");
  // Each row of two bytes and two padding bytes: a literal and a run, then one literal.
  EXPECT_EQ(First(parsed, kReadImage)->data, (ByteVector{0, 0xFF, 0xFE, 0x00, 3, 0x0F, 0xF0, 0, 0}));
}

TEST_F(CheetahImage, AFourBitPaletteInColourIsZeroFilledToSixteenEntries) {
  // Colour has to be switched on explicitly, as the default is gray. Compression 0 then keeps the
  // pixel data raw, so it can be compared byte for byte.
  SetJob(attr::kPrintColorAsGray, 0);
  SetJob(attr::kDebugCompression, 0);
  Open();
  const Parsed parsed = Image(MakeBitmap(
      4, 1, 4, {0x01, 0x22}, Palette({{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}})));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const Operation* space = First(parsed, kSetColorSpace);
  ASSERT_NE(space, nullptr);
  const std::vector<double>& palette = space->Find(kPaletteData)->value.numbers;
  // Sixteen entries of three components make 48 numbers, although the bitmap brings three colours.
  // This is an ASSERT because the iterators below rely on the length.
  ASSERT_EQ(palette.size(), 48u);
  EXPECT_EQ(std::vector<double>(palette.begin(), palette.begin() + 10),
            (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90, 0}));
  // The three given colours fill the first 9 numbers; the remaining 48 - 9 = 39 must all be zero.
  EXPECT_EQ(std::count(palette.begin() + 9, palette.end(), 0.0), 39);
  EXPECT_EQ(First(parsed, kBeginImage)->Number(0x64), 1);  // indexed pixels
  // The depth is a code and not a bit count: in these tests 1 bit is sent as 0, 4 bits as 1 and 8
  // bits per component as 2.
  EXPECT_EQ(First(parsed, kBeginImage)->Number(kColorDepth), 1);
  // Four pixels of 4 bits are two bytes, and the row is padded with zeros to a multiple of four.
  EXPECT_EQ(First(parsed, kReadImage)->data, (ByteVector{0x01, 0x22, 0, 0}));
}

TEST_F(CheetahImage, AGrayPaletteCarriesTheGrayOfEachEntry) {
  Open();
  const Parsed parsed = Image(MakeBitmap(8, 1, 1, {0x0F}, Palette({{0, 0, 0, 255}, {200, 200, 200, 255}})));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // In gray an entry is one number instead of three. Equal components keep their level, so
  // (200,200,200) becomes 200.
  EXPECT_EQ(First(parsed, kSetColorSpace)->Find(kPaletteData)->value.numbers, (std::vector<double>{0, 200}));
  EXPECT_EQ(First(parsed, kSetColorSpace)->Number(0x03), 1);
}

// The compression a job's flags choose, by protocol class and image.
TEST_F(CheetahImage, CompressionFollowsTheFlagsTheProtocolClassAndTheJpegTest) {
  struct Case {
    const char* what;
    int16_t flags;
    bool class21;
    int16_t height;
    bool smooth;
    int expectedMode;
  };
  // Flag 4 picks delta row on class 2.1 and drops to run length on class 2.0. Flag 0x200 gives
  // JPEG to the smooth 64 x 64 image, and falls back to delta row when the image is 40 rows high
  // or has hard edges. With 0x100 added the data stays raw.
  const Case cases[] = {
      {"flags 0: raw", 0, true, 64, true, 0},
      {"flags 2: run length", 2, true, 64, true, 1},
      {"flags 4: delta row", 4, true, 64, true, 3},
      {"flags 4 on class 2.0: run length", 4, false, 64, true, 1},
      {"flags 16: the adaptive method", 16, true, 64, true, 5},
      {"flags 0x200, 64 x 64 pixels of smooth colour: JPEG", 0x200, true, 64, true, 2},
      {"flags 0x200, 40 pixels high: delta row", 0x200, true, 40, true, 3},
      {"flags 0x200, hard edges: delta row", 0x200, true, 64, false, 3},
      {"flags 0x300: raw", 0x300, true, 64, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds a new writer for the next case, so no attribute or stream state carries over. The
    // order keeps the calls paired with gtest's own SetUp before the body and TearDown after it.
    TearDown();
    SetUp();
    SetJob(attr::kPrintColorAsGray, 0);
    SetJob(attr::kDebugCompression, c.flags);
    if (c.class21) ProtocolClass21();
    Open();
    const ByteVector rows = c.smooth ? SmoothRows(64, c.height) : StripedRows(64, c.height);
    const Parsed parsed = Image(MakeBitmap(64, c.height, 24, rows));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // The mode is checked on every block, since an image may be sent in several.
    for (const Operation* read : All(parsed, kReadImage)) EXPECT_EQ(read->Number(kCompressMode), c.expectedMode);
    EXPECT_EQ(First(parsed, kBeginImage)->Number(kColorDepth), 2);
  }
}

TEST_F(CheetahImage, AJpegImageIsOneBlockThatDecodesToTheImage) {
  SetJob(attr::kPrintColorAsGray, 0);
  // JPEG is requested through the job's raster compression here and not through the debug flags,
  // and the image gets it with 48 rows.
  SetJob(attr::kRasterCompression, 2);
  ProtocolClass21();
  Open();
  const ByteVector rows = SmoothRows(64, 48);
  const Parsed parsed = Image(MakeBitmap(64, 48, 24, rows));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const auto reads = All(parsed, kReadImage);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0]->Number(kBlockHeight), 48);
  EXPECT_EQ(reads[0]->Number(kCompressMode), 2);
  const DecodedJpeg decoded = DecodeJpeg(reads[0]->data);
  // Both sizes are asserted before the loop below, which reads three samples for every pixel of
  // the original.
  ASSERT_EQ(decoded.width, 64);
  ASSERT_EQ(decoded.height, 48);
  // The bitmap's blue-green-red pixels arrive as red, green, blue, close to the original.
  double squares = 0;
  for (size_t p = 0; p < rows.size() / 3; ++p) {
    for (size_t c = 0; c < 3; ++c) {
      // The samples come as red, green, blue and the rows are stored as blue, green, red, so
      // component c is compared with 2 - c: decoded red at 0 with the stored byte at 2.
      const double d = double(decoded.samples[3 * p + c]) - rows[3 * p + 2 - c];
      squares += d * d;
    }
  }
  // JPEG loses detail, so closeness is measured as a signal-to-noise ratio. More than 35 dB means
  // a mean squared error under about 20.6, or roughly 4.5 levels per sample.
  EXPECT_GT(10 * std::log10(255.0 * 255.0 / (squares / double(rows.size()))), 35.0);
}

// Blocks stay below 16384 bytes; a row too large for that gets a block of twice its
// power of two, one row at a time.
TEST_F(CheetahImage, RowsTravelInBlocksBelowTheBlockSize) {
  struct Case {
    int16_t width;
    int16_t height;
    std::vector<double> blockHeights;
  };
  // Four rows of 4096 bytes would be exactly 16384, which is not below the limit, so three travel
  // together. At 100 bytes a row 163 rows make 16300, and 137 are left. Rows of 16384 or 20000
  // bytes go singly.
  const Case cases[] = {
      {4096, 7, {3, 3, 1}},
      {16384, 2, {1, 1}},
      {20000, 2, {1, 1}},
      {100, 300, {163, 137}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TearDown();
    SetUp();
    // Raw data makes a block's size depend on its rows alone, so the heights can be predicted.
    SetJob(attr::kDebugCompression, 0);
    Open();
    ByteVector rows(size_t(c.width) * c.height);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7);
    const Parsed parsed = Image(MakeBitmap(c.width, c.height, 8, rows));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::vector<double> heights;
    double next = 0;
    ByteVector data;
    // Rounds the width up to a multiple of four, the row length in the stream: 100 stays 100, and
    // 101 would become 104.
    const uint32_t padded = (c.width + 3u) / 4 * 4;
    for (const Operation* read : All(parsed, kReadImage)) {
      // Blocks must join without a gap or overlap, so each one starts at the sum of the heights
      // before it.
      EXPECT_EQ(read->Number(kStartLine), next);
      heights.push_back(read->Number(kBlockHeight));
      next += heights.back();
      EXPECT_EQ(read->data.size(), padded * heights.back());
      data.insert(data.end(), read->data.begin(), read->data.end());
    }
    EXPECT_EQ(heights, c.blockHeights);
    ASSERT_EQ(data.size(), size_t(padded) * c.height);
    // Source rows are `width` bytes apart and stream rows `padded` bytes, so they are compared row
    // by row and any padding is left out.
    for (int y = 0; y < c.height; ++y) {
      ASSERT_TRUE(std::equal(rows.begin() + y * c.width, rows.begin() + (y + 1) * c.width, data.begin() + y * padded));
    }
  }
}

// A gray image scaled down is halftoned in the driver with the job's dither matrix; when
// the model holds no matrix for the job, the printer gets the gray levels.
TEST_F(CheetahImage, AGrayImageScaledDownIsHalftonedOnlyWithAMatrix) {
  for (const bool withMatrix : {true, false}) {
    SCOPED_TRACE(withMatrix);
    TearDown();
    SetUp();
    if (withMatrix) {
      // The matrix is put into a composite under the halftone data id, and that composite joins
      // the writer's attributes before the document starts.
      auto* matrices = new MPersistentComposite(attr::kPDLHalftoneData);
      const ByteVector thresholds = {64, 128, 192, 255};
      matrices->Add(new GDitherMatrix(2, 2, thresholds, 600));
      AddAttribute(matrices);
    }
    SetJob(attr::kDebugCompression, 0);
    Open();
    const GBitmap bitmap = MakeBitmap(64, 64, 8, ByteVector(64 * 64, 0x80));
    // From 64 x 64 to 32 x 32 the image shrinks to half its size in both directions, which is the
    // case that calls for halftoning.
    const Parsed parsed = Written([&] { writer->WriteImage(bitmap, nullptr, bitmap.Bounds(), GRect{0, 0, 32, 32}, 0, 0); });
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // Depth 0 means one-bit pixels, so the dither matrix has been applied already; depth 2 means
    // that the 8-bit gray levels went out.
    EXPECT_EQ(First(parsed, kBeginImage)->Number(kColorDepth), withMatrix ? 0 : 2);
  }
}

TEST_F(CheetahImage, ABitmapStoredCompressedGoesOutExpanded) {
  SetJob(attr::kDebugCompression, 0);
  Open();
  ByteVector rows(32 * 4);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i % 5 * 40);
  const Parsed parsed = Image(CompressedBitmap(32, 4, rows));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // A row of 32 bytes is a multiple of four already, so there is no padding and the data equals
  // the rows exactly.
  EXPECT_EQ(First(parsed, kReadImage)->data, rows);
  // Code cut short does not expand: the bitmap goes as it is stored, still well formed.
  const Parsed cut = Image(CompressedBitmap(32, 4, rows, 10));
  EXPECT_TRUE(cut.ok()) << cut.error;
}

TEST_F(CheetahImage, APatternPaintBecomesRasterPatternOneScaledToTheDevice) {
  struct Case {
    const char* what;
    int16_t patternScaling;
    int32_t scaleToDevice;
    int32_t keepCellSize;
    double side;
  };
  // The 8 x 8 pattern is sent either at its own size or four times as large, 32. The last case
  // shows that scaleToDevice outweighs both the job's choice of 0 and the flag that keeps the cell
  // size.
  const Case cases[] = {
      {"pattern scaling, both flags clear", 1, 0, 0, 32},
      {"pattern scaling, cell size kept", 1, 0, 1, 8},
      {"no pattern scaling", 0, 0, 0, 8},
      {"scaled to the device whatever the job says", 0, 1, 1, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SetJob(attr::kPatternScalingChoice, c.patternScaling);
    Open();
    GPatternPaint paint(MakeBitmap(8, 8, 1, ByteVector(8, 0xAA)), c.scaleToDevice, c.keepCellSize);
    const Parsed parsed = Written([&] { EXPECT_EQ(writer->SetBrushPaint(&paint), 0); });
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const Operation* begin = First(parsed, kBeginRastPattern);
    ASSERT_NE(begin, nullptr);
    // Scaling shows in the destination size alone. The pattern data stays 8 rows high in all
    // cases, as the ReadRastPattern check below confirms.
    EXPECT_EQ(begin->Find(kDestinationSize)->value.numbers, (std::vector<double>{c.side, c.side}));
    EXPECT_EQ(begin->Number(0x69), 1);  // PatternDefineID
    EXPECT_EQ(begin->Number(0x68), 0);  // PatternPersistence
    const std::string dump = Dump(parsed);
    // A row of eight one-bit pixels is one byte, padded to four, so eight rows make the 32 bytes.
    EXPECT_NE(dump.find("ReadRastPattern StartLine=u16(0) BlockHeight=u16(8) CompressMode=ub(0) [data 32]"),
              std::string::npos)
        << dump;
    // The pattern must be complete before the brush selects it, and the brush has to name the same
    // id, 1, that the definition was given.
    EXPECT_NE(dump.find("EndRastPattern\nSetBrushSource PatternSelectID=s16(1)\n"), std::string::npos) << dump;
  }
}

TEST_F(CheetahImage, APatternPaintWithoutBitmapLeavesTheNullSource) {
  Open();
  // With an empty bitmap there is nothing to define as a pattern. The call still succeeds, and the
  // pen is given no paint.
  GPatternPaint paint(GBitmap(), 0, 0);
  EXPECT_EQ(Dump(Written([&] { EXPECT_EQ(writer->SetPenPaint(&paint), 0); })), "SetPenSource NullPen=ub(0)\n");
}

TEST_F(CheetahImage, ARasterGraphicIsFittedToTheClip) {
  Open();
  GRasterGraphic graphic(MakeBitmap(16, 16, 8, ByteVector(256, 0x80)), nullptr, GRect{0, 0, 16, 16},
                         GRect{100, 100, 132, 132}, GBitmap());
  // A clip over the lower right quarter of the destination: a quarter of the source.
  writer->FindState(GPeripheral::kGraphicStateId)->Add(new GClipToSingleRectangle({116, 116, 500, 500}, 0, 1, attr::kClip));
  const Parsed parsed = Written([&] { EXPECT_EQ(writer->DrawRaster(&graphic), 0); });
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const std::string dump = Dump(parsed);
  EXPECT_NE(dump.find("SetCursor Point=s16xy(116,116)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("SourceWidth=u16(8) SourceHeight=u16(8) DestinationSize=u16xy(16,16)"), std::string::npos)
      << dump;

  // A clip that misses the page draws nothing.
  writer->FindState(GPeripheral::kGraphicStateId)->Add(new GClipToSingleRectangle({-50, -50, -10, -10}, 0, 1, attr::kClip));
  EXPECT_EQ(Dump(Written([&] { EXPECT_EQ(writer->DrawRaster(&graphic), 0); })), "");
}

}  // namespace
}  // namespace xltest
