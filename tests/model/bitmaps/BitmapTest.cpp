/*
 * Covers pixel stores and the bitmaps that share them: channel masks, reading of scanlines,
 * run-length expansion, reduction to a palette, share counting and restoring from damaged bytes. A
 * description sets out the layout and the pixel buffer, a GBitmapImp is built from it, and a
 * GBitmap passes its calls on to such a store. Describe lends the caller's bytes, while
 * OwningStore and TrueColor hand over heap copies that the store has to free. The damage tests
 * patch a saved store at fixed offsets, which hold only as long as the stored layout stays the
 * same.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/bitmaps/GBitmap.h"
#include "model/bitmaps/GBitmapImp.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GrayConversion.h"
#include "model/core/MPersistentComposite.h"

namespace model::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A description over the caller's bytes, which stay the caller's.
GBitmapDescription Describe(Bytes& data, int16_t width, int16_t height, uint8_t bits, uint8_t alignment = 1) {
  GBitmapDescription description;
  // An empty vector may still return a non-null pointer, so the description gets a definite null
  // instead.
  description.data = data.empty() ? nullptr : data.data();
  description.dataSize = static_cast<uint32_t>(data.size());
  description.rowAlignment = alignment;
  // The rectangle is given as left, top, right and bottom, with right and bottom exclusive, so
  // width and height can be used directly.
  description.rectangle = {0, 0, width, height};
  description.bits = bits;
  description.planes = 1;
  return description;
}

// A store that owns a heap copy of exactly the given bytes, so reads past them show.
std::unique_ptr<GBitmapImp> OwningStore(const Bytes& data, GBitmapDescription description) {
  // Data, size and ownership in the description are overwritten here, so callers fill in the
  // layout alone.
  auto* copy = new uint8_t[data.size()];
  std::copy(data.begin(), data.end(), copy);
  description.data = copy;
  description.dataSize = static_cast<uint32_t>(data.size());
  description.ownsData = 1;
  return std::make_unique<GBitmapImp>(description);
}

Bytes Scanline(const GBitmapImp& store, int32_t x0, int32_t x1, int32_t row, int32_t mode) {
  // The buffer is filled with 0xEE so that a byte counted but never written stands out. Cutting it
  // to the returned length makes a refused row come out empty.
  Bytes out(store.SpanBytes(x0, x1), 0xEE);
  out.resize(store.GetScanline(out.data(), x0, x1, row, mode));
  return out;
}

// Without given masks a 16-bit pixel splits into 5, 5 and 5 bits. In 0x7FFF each channel is 31,
// and scaling by 256 / 32 gives 31 * 8 = 248, not 255.
TEST(GBitmapImpTest, SixteenBitChannelsFollowTheDefaultOrGivenMasks) {
  Bytes none;
  GBitmapImp defaults(Describe(none, 1, 1, 16));
  const auto& channels = defaults.StoredFields().channels;
  EXPECT_EQ(channels[0], (GBitmapImp::Channel{0x7C00, 10, 5}));
  EXPECT_EQ(channels[1], (GBitmapImp::Channel{0x03E0, 5, 5}));
  EXPECT_EQ(channels[2], (GBitmapImp::Channel{0x001F, 0, 5}));
  uint8_t c1 = 0, c2 = 0, c3 = 0;
  defaults.SplitPixel(0x7FFF, c1, c2, c3);
  EXPECT_EQ((std::vector<int>{c1, c2, c3}), (std::vector<int>{248, 248, 248}));

  GBitmapDescription given = Describe(none, 1, 1, 16);
  given.masksGiven = 1;
  given.channelMasks = {0xF800, 0x07E0, 0x001F};
  GBitmapImp masked(given);
  // The given masks make the middle channel six bits wide; shift and width are derived from the
  // mask, as 0xF800 begins at bit 11 and has 5 bits.
  EXPECT_EQ(masked.StoredFields().channels[0], (GBitmapImp::Channel{0xF800, 11, 5}));
  EXPECT_EQ(masked.StoredFields().channels[1], (GBitmapImp::Channel{0x07E0, 5, 6}));
  EXPECT_EQ(masked.StoredFields().channels[2], (GBitmapImp::Channel{0x001F, 0, 5}));
  // A channel without bits scales to 0 instead of dividing by zero.
  EXPECT_EQ(GBitmapImp::ScaleToByte(5, 0), 0);
  // Ten bits are scaled down: 1023 / 4 gives 255.
  EXPECT_EQ(GBitmapImp::ScaleToByte(0x3FF, 10), 255);
}

// Three pixels of 24 bits take 9 bytes, and the next multiple of 4 is 12.
TEST(GBitmapImpTest, RowsArePaddedToTheAlignment) {
  Bytes none;
  GBitmapImp store(Describe(none, 3, 2, 24, 4));
  EXPECT_EQ(store.StoredFields().rowBytes, 9u);
  EXPECT_EQ(store.StoredFields().paddedRowBytes, 12u);
  EXPECT_EQ(store.BitsPerPixel(), 24u);
}

// One request for a scanline. The layout function edits a fresh description, the span runs from x0
// up to but not including x1, and the expected bytes are the delivered pixels without row padding.
struct ScanCase {
  const char* name;
  Bytes data;
  std::function<void(GBitmapDescription&)> layout;
  int32_t x0, x1, row, mode;
  Bytes expected;
};

// Rows of a bottom-up image are counted from the height: with top 5 and bottom 7 the height is 2,
// so row 1 is the first stored line. A span is first limited to the width, so -5 to 9 becomes 0 to
// 4. Crossed spans, rows outside the image, rows that the data does not fully hold and two-plane
// layouts deliver nothing.
TEST(GBitmapImpTest, ScanlinesDeliverEachLayoutPacked) {
  // Spans narrower than a byte are shifted to the top bit: pixels 3 to 10 of FF 00 are five ones
  // and three zeros, hence F8. Three 1-bit planes join into four-bit pixels with the first plane
  // highest: 101, 011 and 110 read downwards give 5, 3 and 6, and the spare nibble is 7. Mirroring
  // turns round the requested span, not the whole row, so 0 to 3 of 1 2 3 4 gives 3 2 1; in 24-bit
  // pixels the bytes within a pixel keep their order.
  const ScanCase cases[] = {
      {"8 bits", {1, 2, 3, 4, 5, 6, 7, 8}, [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 2}; },
       0, 4, 0, 2, {1, 2, 3, 4}},
      {"8 bits bottom-up", {1, 2, 3, 4, 5, 6, 7, 8},
       [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 2}; d.bottomUp = 1; }, 0, 4, 0, 2, {5, 6, 7, 8}},
      {"bottom-up counts from the height, not the bottom edge", {1, 2, 3, 4, 5, 6, 7, 8},
       [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 5, 4, 7}; d.bottomUp = 1; }, 0, 4, 1, 2, {1, 2, 3, 4}},
      {"24 bits colour", {10, 20, 30}, [](GBitmapDescription& d) { d.bits = 24; d.rectangle = {0, 0, 1, 1}; }, 0, 1, 0,
       2, {10, 20, 30}},
      {"24 bits opposite order", {10, 20, 30}, [](GBitmapDescription& d) { d.bits = 24; d.rectangle = {0, 0, 1, 1}; },
       0, 1, 0, 3, {30, 20, 10}},
      {"24 bits gray", {10, 20, 30}, [](GBitmapDescription& d) { d.bits = 24; d.rectangle = {0, 0, 1, 1}; }, 0, 1, 0, 0,
       {21}},
      {"24 bits gray of reversed components", {30, 20, 10},
       [](GBitmapDescription& d) { d.bits = 24; d.rectangle = {0, 0, 1, 1}; d.componentOrder = 1; }, 0, 1, 0, 4, {21}},
      {"16 bits colour", {0xFF, 0x7F}, [](GBitmapDescription& d) { d.bits = 16; d.rectangle = {0, 0, 1, 1}; }, 0, 1, 0,
       2, {248, 248, 248}},
      // 0x7C00: the red channel only; gray weighs it as red, colour puts it last.
      {"16 bits red", {0x00, 0x7C}, [](GBitmapDescription& d) { d.bits = 16; d.rectangle = {0, 0, 1, 1}; }, 0, 1, 0, 2,
       {0, 0, 248}},
      {"16 bits red as gray", {0x00, 0x7C}, [](GBitmapDescription& d) { d.bits = 16; d.rectangle = {0, 0, 1, 1}; }, 0,
       1, 0, 1, {74}},
      {"32 bits", {1, 2, 3, 0}, [](GBitmapDescription& d) { d.bits = 32; d.rectangle = {0, 0, 1, 1}; }, 0, 1, 0, 3,
       {3, 2, 1}},
      {"1 bit span", {0xFF, 0x00}, [](GBitmapDescription& d) { d.bits = 1; d.rectangle = {0, 0, 16, 1}; }, 3, 11, 0, 2,
       {0xF8}},
      {"4 bit span", {0x12, 0x34}, [](GBitmapDescription& d) { d.bits = 4; d.rectangle = {0, 0, 4, 1}; }, 1, 4, 0, 2,
       {0x23, 0x40}},
      {"three 1-bit planes", {0xA0, 0x60, 0xC0},
       [](GBitmapDescription& d) { d.bits = 1; d.planes = 3; d.rectangle = {0, 0, 3, 1}; }, 0, 3, 0, 2, {0x53, 0x67}},
      {"three 8-bit planes reversed", {1, 2, 3, 4, 5, 6},
       [](GBitmapDescription& d) { d.bits = 8; d.planes = 3; d.rectangle = {0, 0, 2, 1}; }, 1, 2, 0, 3, {6, 4, 2}},
      {"mirrored 8 bits", {1, 2, 3, 4}, [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 1}; d.mirrored = 1; },
       0, 3, 0, 2, {3, 2, 1}},
      {"mirrored 1 bit", {0xC0}, [](GBitmapDescription& d) { d.bits = 1; d.rectangle = {0, 0, 3, 1}; d.mirrored = 1; },
       0, 3, 0, 2, {0x60}},
      {"mirrored 24 bits", {1, 2, 3, 4, 5, 6},
       [](GBitmapDescription& d) { d.bits = 24; d.rectangle = {0, 0, 2, 1}; d.mirrored = 1; }, 0, 2, 0, 2,
       {4, 5, 6, 1, 2, 3}},
      {"x clamped to the width", {1, 2, 3, 4}, [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 1}; },
       -5, 9, 0, 2, {1, 2, 3, 4}},
      {"crossed x", {1, 2, 3, 4}, [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 1}; }, 3, 1, 0, 2, {}},
      {"row below the image", {1, 2, 3, 4}, [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 1}; }, 0,
       4, 1, 2, {}},
      {"negative row", {1, 2, 3, 4}, [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 1}; }, 0, 4, -1,
       2, {}},
      {"row the data does not hold", {1, 2, 3, 4, 5},
       [](GBitmapDescription& d) { d.bits = 8; d.rectangle = {0, 0, 4, 2}; }, 0, 4, 1, 2, {}},
      {"two planes are no layout", {1, 2, 3, 4},
       [](GBitmapDescription& d) { d.bits = 8; d.planes = 2; d.rectangle = {0, 0, 2, 1}; }, 0, 2, 0, 2, {}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    GBitmapDescription description;
    c.layout(description);
    auto store = OwningStore(c.data, description);
    EXPECT_EQ(Scanline(*store, c.x0, c.x1, c.row, c.mode), c.expected);
  }
}

TEST(GBitmapImpTest, GrayUsesTheStoresRoutineUnlessItIsTheFixedOne) {
  // The lambda is called on the spot and yields a description for a single 24-bit pixel.
  auto store = OwningStore({10, 20, 30}, [] {
    GBitmapDescription d;
    d.bits = 24;
    d.rectangle = {0, 0, 1, 1};
    return d;
  }());
  // Setting the fixed routine gives 21, the same gray that the scanline cases get without setting
  // any.
  store->SetGrayConversion(&GrayFromRGBFixed);
  EXPECT_EQ(Scanline(*store, 0, 1, 0, 0), Bytes{21});
  // A routine that returns its first argument yields 30, which shows that it is called and that
  // the third stored byte is passed as red.
  store->SetGrayConversion([](uint8_t red, uint8_t, uint8_t) { return red; });
  EXPECT_EQ(Scanline(*store, 0, 1, 0, 0), Bytes{30});
}

// Each case: bits, width, height, alignment, encoded data, the expected rows.
struct RunLengthCase {
  const char* name;
  uint8_t bits;
  int16_t width, height;
  uint8_t alignment;
  Bytes encoded;
  Bytes expected;
};

// Damaged input does not fail: whatever was decoded before the damage stays, and the rest of the
// rows is 0.
TEST(GBitmapImpTest, RunLengthDataExpandsIntoRowsAndStopsAtDamage) {
  // A pair is a count and a value. A count of 0 introduces an escape: 0 ends the line, 1 ends the
  // bitmap, 2 moves right and down by the next two bytes, and from 3 on that many literal pixels
  // follow, padded to an even length. In the 4-bit run 5, 0x12 the pixels are 1 2 1 2 1; with a
  // width of 3 the first row takes 1 2 1 and the next 2 1, hence 12 10 21 00.
  const RunLengthCase cases[] = {
      {"8-bit run, end of line, end of bitmap", 8, 4, 2, 4, {3, 0x41, 0, 0, 0, 1}, {0x41, 0x41, 0x41, 0, 0, 0, 0, 0}},
      {"4-bit run wraps into the next row", 4, 3, 2, 1, {5, 0x12}, {0x12, 0x10, 0x21, 0x00}},
      {"8-bit absolute run padded to an even position", 8, 4, 1, 1, {0, 3, 7, 8, 9, 0, 1, 5}, {7, 8, 9, 5}},
      {"4-bit absolute run", 4, 4, 1, 1, {0, 3, 0xAB, 0xC0}, {0xAB, 0xC0}},
      {"delta moves down and right", 8, 3, 3, 1, {0, 2, 1, 1, 1, 9}, {0, 0, 0, 0, 9, 0, 0, 0, 0}},
      {"run longer than the image stops at its end", 8, 2, 2, 1, {255, 6}, {6, 6, 6, 6}},
      {"delta beyond the image", 8, 2, 2, 1, {0, 2, 0, 200, 1, 7}, {0, 0, 0, 0}},
      {"absolute run beyond the input", 8, 4, 1, 1, {0, 200, 1, 2}, {1, 2, 0, 0}},
      {"4-bit absolute run beyond the input", 4, 4, 1, 1, {0, 9, 0x12}, {0x12, 0x00}},
      {"delta cut short", 8, 2, 1, 1, {1, 4, 0, 2, 1}, {4, 0}},
      {"odd trailing byte", 8, 2, 1, 1, {1, 4, 1}, {4, 0}},
      {"empty input", 8, 2, 1, 1, {}, {0, 0}},
  };
  for (const RunLengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    GBitmapDescription description;
    description.bits = c.bits;
    description.rectangle = {0, 0, c.width, c.height};
    description.rowAlignment = c.alignment;
    // Kind 1 goes with 4-bit data and kind 2 with 8-bit data.
    description.compressionKind = c.bits == 4 ? 1 : 2;
    auto store = OwningStore(c.encoded, description);
    // The constructor expands the data, so the store reports no compression afterwards.
    EXPECT_EQ(store->CompressionKind(), 0);
    const uint32_t padded = store->StoredFields().paddedRowBytes;
    // The expanded buffer holds one padded row more than the image has. The size is asserted
    // because the next step reads from the buffer directly; the extra row is left out of the
    // comparison.
    ASSERT_EQ(store->DataSize(), padded * (c.height + 1u));
    const Bytes rows(store->Data(), store->Data() + padded * c.height);
    EXPECT_EQ(rows, c.expected);
  }
}

TEST(GBitmapImpTest, DataHeldCompressedIsNeverReadAsRows) {
  GBitmapDescription description;
  description.bits = 8;
  description.rectangle = {0, 0, 2, 1};
  // Unlike kinds 1 and 2, this kind is not expanded on construction. The six bytes would be enough
  // for the two-pixel row, yet the scanline is empty because compressed bytes are not pixels.
  description.compressionKind = 5;
  auto store = OwningStore({4, 0, 0, 0, 1, 2}, description);
  EXPECT_EQ(store->IsCompressed(), 1);
  EXPECT_EQ(store->EstimatedSize(), 12u);
  EXPECT_EQ(Scanline(*store, 0, 2, 0, 2), Bytes{});
}

// The pixel function is called row by row and returns blue, green and red in that order. The rows
// follow one another without padding.
GBitmap TrueColor(int16_t width, int16_t height, const std::function<Bytes(int, int)>& pixel) {
  Bytes data;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Bytes bgr = pixel(x, y);
      data.insert(data.end(), bgr.begin(), bgr.end());
    }
  }
  // The vector ends with this function, so the pixels move to a heap buffer that the store frees.
  auto* owned = new uint8_t[data.size()];
  std::copy(data.begin(), data.end(), owned);
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = owned;
  description.dataSize = static_cast<uint32_t>(data.size());
  description.rectangle = {0, 0, width, height};
  description.bits = 24;
  description.planes = 1;
  return GBitmap(description);
}

TEST(GBitmapTest, ReduceToPaletteMakesTwoColourImagesOneBit) {
  // Pixels on the even diagonal are red and the others white, so red is met first and becomes
  // entry 0.
  const GBitmap image = TrueColor(2, 2, [](int x, int y) { return (x + y) % 2 == 0 ? Bytes{0, 0, 255} : Bytes{255, 255, 255}; });
  const GBitmap reduced = image.ReduceToPalette();
  ASSERT_EQ(reduced.IsEmpty(), 0);
  EXPECT_EQ(reduced.BitsPerPixel(), 1u);
  ASSERT_NE(reduced.Palette(), nullptr);
  ASSERT_EQ(reduced.Palette()->EntryCount(), 2u);
  EXPECT_TRUE(reduced.Palette()->ColorAt(0)->IsEquivalentTo(std::make_unique<GRGBColor>(255, 0, 0, 255).get()));
  EXPECT_EQ(reduced.CompressedSize(), 2u);
  // Only the top two bits belong to the two pixels of a row, so the rest is masked out. Row 0 is
  // red, white, that is 01 or 0x40; row 1 is white, red, that is 10 or 0x80.
  EXPECT_EQ(reduced.CompressedData()[0] & 0xC0, 0x40);
  EXPECT_EQ(reduced.CompressedData()[1] & 0xC0, 0x80);

  // Even with a single colour, an image of 200 by 200 comes back unreduced, sharing the original's
  // store.
  const GBitmap large = TrueColor(200, 200, [](int, int) { return Bytes{1, 2, 3}; });
  EXPECT_EQ(large.ReduceToPalette().Store(), large.Store());
  // 16 by 16 combinations make 256 colours, exactly what 8 bits can index. The 17 by 16 image
  // below has 272 and therefore keeps its store.
  const auto colour = [](int x, int y) { return Bytes{uint8_t(x % 16), uint8_t(y % 16), 0}; };
  const GBitmap eightBit = TrueColor(16, 16, colour).ReduceToPalette();
  EXPECT_EQ(eightBit.BitsPerPixel(), 8u);
  ASSERT_NE(eightBit.Palette(), nullptr);
  EXPECT_EQ(eightBit.Palette()->EntryCount(), 256u);
  const GBitmap tooMany = TrueColor(17, 16, [](int x, int y) { return Bytes{uint8_t(x), uint8_t(y), 0}; });
  EXPECT_EQ(tooMany.ReduceToPalette().Store(), tooMany.Store());
}

// ShareCount counts every bitmap that uses the store: 2 after the copy and 1 once the original is
// gone, when the pixels are still readable through the copy.
TEST(GBitmapTest, CopiesShareTheStoreWhichOutlivesEachOfThem) {
  auto original = std::make_unique<GBitmap>(TrueColor(1, 1, [](int, int) { return Bytes{1, 2, 3}; }));
  const GBitmap copy(*original);
  EXPECT_EQ(copy.Store(), original->Store());
  EXPECT_EQ(copy.Store()->ShareCount(), 2);
  EXPECT_TRUE(copy.IsEquivalentTo(original.get()));
  original.reset();
  EXPECT_EQ(copy.Store()->ShareCount(), 1);
  Bytes pixel(3);
  EXPECT_EQ(copy.GetScanline(pixel.data(), 0, 1, 0, 2), 3u);
  EXPECT_EQ(pixel, (Bytes{1, 2, 3}));
  // A bitmap made without a description delivers 0 bytes, and reducing it gives another empty one.
  const GBitmap empty;
  EXPECT_EQ(empty.GetScanline(pixel.data(), 0, 1, 0, 2), 0u);
  EXPECT_EQ(empty.ReduceToPalette().IsEmpty(), 1);
}

class BitmapFileTest : public ModelFileFixture {};

// Magic, class id and root part of a store saved alone; then its own part.
constexpr size_t kStoreOwnPart = 4 + 2 + 12;
// The own part starts at 18, so this field is at 26. If a field is added in front of one of these,
// the offset has to move with it; otherwise a damage case hits a neighbouring field and may be
// refused for another reason than its name says.
constexpr size_t kDataSizeAt = kStoreOwnPart + 8;
constexpr size_t kBottomAt = kStoreOwnPart + 18;
constexpr size_t kCompressionAt = kStoreOwnPart + 26;
constexpr size_t kPaddedAt = kStoreOwnPart + 51;
constexpr size_t kRowBytesAt = kStoreOwnPart + 55;
constexpr size_t kFirstShiftAt = kStoreOwnPart + 67;
constexpr size_t kPaletteAt = kStoreOwnPart + 81;

// Four 8-bit pixels fill a row aligned to 4 exactly, and two rows use up all 8 bytes. With nothing
// to spare, any increase of height or row length reaches past the data. The caller frees the
// store.
GBitmapImp* SmallStore() {
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = new uint8_t[8]{1, 2, 3, 4, 5, 6, 7, 8};
  description.dataSize = 8;
  description.rectangle = {0, 0, 4, 2};
  description.bits = 8;
  description.planes = 1;
  description.rowAlignment = 4;
  return new GBitmapImp(description);
}

TEST_F(BitmapFileTest, EmptyStoreOwnPartIsNinetyOneBytes) {
  GBitmapImp store;
  Bytes bytes = Save(&store);
  // Saved alone, an empty store takes 18 + 91 = 109 bytes, and the computed size has to agree with
  // what is written.
  EXPECT_EQ(bytes.size(), kStoreOwnPart + 91);
  EXPECT_EQ(bytes.size(), store.RecursiveStoredSize());
}

TEST_F(BitmapFileTest, StoresRoundTripWithPaletteAndData) {
  std::unique_ptr<GBitmapImp> store(SmallStore());
  // The store takes over the palette.
  store->SetPalette(new GPaletteTable());
  Bytes bytes = Save(store.get());
  EXPECT_EQ(bytes.size(), store->RecursiveStoredSize());
  std::unique_ptr<GBitmapImp> restored(Restore<GBitmapImp>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(store.get()));
  EXPECT_EQ(Scanline(*restored, 0, 4, 1, 2), (Bytes{5, 6, 7, 8}));
}

// Who frees the pixel buffer is not part of the image: a copy owns its pixels, a restore
// too, whether the original borrowed them, owned them or had none.
TEST_F(BitmapFileTest, CopiesAndRestoresAreEquivalentWhoeverOwnedThePixels) {
  // The borrowed store points straight into this vector, so the vector has to outlive it; the
  // owned case copies from it.
  Bytes pixels{1, 2, 3, 4, 5, 6, 7, 8};
  Bytes none;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<GBitmapImp>()> make;
  };
  const Case cases[] = {
      {"borrowed", [&] { return std::make_unique<GBitmapImp>(Describe(pixels, 4, 2, 8)); }},
      {"owned", [&] { return OwningStore(pixels, Describe(pixels, 4, 2, 8)); }},
      {"none", [&] { return std::make_unique<GBitmapImp>(Describe(none, 0, 0, 8)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GBitmapImp> original = c.make();
    const std::unique_ptr<GBitmapImp> copy(static_cast<GBitmapImp*>(original->CreateCopy()));
    EXPECT_TRUE(copy->IsEquivalentTo(original.get()));
    // Equivalence is checked in both directions, since the two stores differ in who frees the
    // pixels.
    EXPECT_TRUE(original->IsEquivalentTo(copy.get()));
    const std::unique_ptr<GBitmapImp> restored(Restore<GBitmapImp>(Save(original.get())));
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->IsEquivalentTo(original.get()));
  }
}

TEST(GBitmapTest, AssignmentGivesUpTheOldShareAndTakesOneOfTheSource) {
  const GBitmap first = TrueColor(1, 1, [](int, int) { return Bytes{1, 2, 3}; });
  const GBitmap second = TrueColor(1, 1, [](int, int) { return Bytes{4, 5, 6}; });
  GBitmap target(first);
  // The first bitmap and the target share one store here.
  ASSERT_EQ(first.Store()->ShareCount(), 2);
  target = second;
  EXPECT_EQ(target.Store(), second.Store());
  EXPECT_EQ(second.Store()->ShareCount(), 2);
  EXPECT_EQ(first.Store()->ShareCount(), 1);
  // Assigning a bitmap to itself must neither add a share nor lose one, so the count stays 2.
  const GBitmap& itself = target;
  target = itself;
  EXPECT_EQ(second.Store()->ShareCount(), 2);
  // Taking over an empty bitmap still has to give up the share held before, which leaves the
  // second bitmap as the sole user.
  target = GBitmap();
  EXPECT_EQ(target.IsEmpty(), 1);
  EXPECT_EQ(second.Store()->ShareCount(), 1);
}

TEST_F(BitmapFileTest, StoreSharedByTwoBitmapsIsSharedAgainAfterARestore) {
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = new uint8_t[2]{9, 8};
  description.dataSize = 2;
  description.rectangle = {0, 0, 2, 1};
  description.bits = 8;
  description.planes = 1;
  auto* first = new GBitmap(description);
  MPersistentComposite composite(1);
  composite.Add(first);
  // The copy shares the store of the first bitmap, so two children of the composite lead to the
  // same object.
  composite.Add(new GBitmap(*first));
  Bytes bytes = Save(&composite);
  EXPECT_EQ(bytes.size(), composite.RecursiveStoredSize());
  std::unique_ptr<MPersistentComposite> restored(Restore<MPersistentComposite>(bytes));
  ASSERT_NE(restored, nullptr);
  auto* a = dynamic_cast<GBitmap*>(restored->FindByClassId(GBitmap::kClassId));
  ASSERT_NE(a, nullptr);
  // Had the restore made a store for each bitmap, the count here would be 1.
  EXPECT_EQ(a->Store()->ShareCount(), 2);
  EXPECT_TRUE(restored->IsEquivalentTo(&composite));
}

TEST_F(BitmapFileTest, DamagedStoresFailCleanly) {
  struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
  };
  // The undamaged store has two rows of 4 bytes. A bottom of 3 needs 12 bytes where 8 exist, and
  // 0xFFFF reads as -1 and makes the height negative. Padded rows of 2 are shorter than the 4
  // bytes of a row, and row bytes of 3 contradict four 8-bit pixels. A stride of 0x40000000 puts
  // the second row far outside the data.
  const Damage damages[] = {
      {"data size beyond the file", [](Bytes& b) { PutWord(b, kDataSizeAt, 0xFFFFFFF0u); }},
      {"rows beyond the data", [](Bytes& b) { b[kBottomAt] = 3; }},
      {"negative height", [](Bytes& b) { b[kBottomAt] = 0xFF; b[kBottomAt + 1] = 0xFF; }},
      {"padded rows shorter than rows", [](Bytes& b) { PutWord(b, kPaddedAt, 2); }},
      {"row bytes not the width's", [](Bytes& b) { PutWord(b, kRowBytesAt, 3); }},
      {"stride beyond the data", [](Bytes& b) { PutWord(b, kPaddedAt, 0x40000000); }},
      {"channel shift beyond the pixel", [](Bytes& b) { b[kFirstShiftAt] = 40; }},
      {"run-length data that was never expanded", [](Bytes& b) { b[kCompressionAt] = 2; }},
      {"a store in place of the palette",
       [](Bytes& b) {
         // Overwriting the class id at the palette's place announces an object of the wrong type
         // there.
         b[kPaletteAt] = static_cast<uint8_t>(GBitmapImp::kClassId);
         b[kPaletteAt + 1] = static_cast<uint8_t>(GBitmapImp::kClassId >> 8);
       }},
      {"cut inside the data", [](Bytes& b) { b.pop_back(); }},
  };
  std::unique_ptr<GBitmapImp> store(SmallStore());
  const Bytes saved = Save(store.get());
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Each case starts from the same intact bytes, so no damage carries over into the next.
    Bytes bytes = saved;
    damage.apply(bytes);
    std::unique_ptr<GBitmapImp> restored(Restore<GBitmapImp>(bytes));
    EXPECT_EQ(restored, nullptr);
  }
}

TEST_F(BitmapFileTest, BitmapRefusesAStoredStoreOfAnotherClass) {
  GBitmapDescription description;
  description.rectangle = {0, 0, 0, 0};
  const GBitmap bitmap(description);
  Bytes bytes = Save(&bitmap);
  // The unchanged bytes must restore first; that way the failure below can be put down to the
  // changed class id alone.
  ASSERT_NE(std::unique_ptr<GBitmap>(Restore<GBitmap>(bytes)), nullptr);
  // The store's frame follows the bitmap's version.
  const size_t storeAt = 4 + 2 + 12 + 4;
  // The store's class id lies at 4 + 2 + 12 + 4 = 22, low byte first.
  bytes[storeAt] = static_cast<uint8_t>(GPaletteTable::kClassId);
  bytes[storeAt + 1] = static_cast<uint8_t>(GPaletteTable::kClassId >> 8);
  std::unique_ptr<GBitmap> restored(Restore<GBitmap>(bytes));
  EXPECT_EQ(restored, nullptr);
}

}  // namespace
}  // namespace model::test
