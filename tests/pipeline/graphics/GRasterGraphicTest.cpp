/*
 * Checks how a raster graphic cuts its source and destination rectangles to a clip, and how it
 * draws, copies, compares and stores itself with its two bitmaps. MakeBitmap supplies pixels that
 * are either borrowed or owned, while Raster leaves both bitmaps empty for tests in which only the
 * rectangles count. The pre-scaled kind goes through the same drawing call and differs in its
 * class id and its answer to IsPreScaled. In a file the rectangles stand between the two bitmaps,
 * and the storage tests find them by measuring a saved empty bitmap.
 */
#include "pipeline/graphics/GRasterGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelRoundTrip.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/graphics/GPreScaledRasterGraphic.h"

namespace pipeline::test {
namespace {

using Bytes = std::vector<uint8_t>;

// An 8-bit bitmap of width x height pixels over the caller's bytes (borrowed), or a copy
// of them (owned).
GBitmap MakeBitmap(Bytes& pixels, int16_t width, int16_t height, bool owned) {
  GBitmapDescription description;
  description.rectangle = {0, 0, width, height};
  description.bits = 8;
  // The size isn't checked against width times height here; each caller passes a vector of exactly
  // that many bytes.
  description.dataSize = static_cast<uint32_t>(pixels.size());
  if (owned) {
    // The buffer goes over to the bitmap through ownsData, so it isn't freed here. In the other
    // branch the caller's vector must outlive the bitmap or be copied by MakeOwnedCopy.
    description.data = new uint8_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), description.data);
    description.ownsData = 1;
  } else {
    description.data = pixels.data();
  }
  return GBitmap(description);
}

GRasterGraphic Raster(const GRect& source, const GRect& destination) {
  return GRasterGraphic(GBitmap(), nullptr, source, destination, GBitmap());
}

// One clip computation: the raster's two rectangles, the clip with its region, and what should
// come out. Only an interior region cuts; exact is the return value, 0 when rounding to whole
// source pixels moved an edge.
struct ClipCase {
  const char* name;
  GRect source;
  GRect destination;
  GRect clip;
  int32_t region;
  GRect clippedSource;
  GRect clippedDestination;
  int32_t exact;
};

TEST(GRasterGraphic, ClippedRectanglesFollowTheClipBoundsRoundedToWholeSourcePixels) {
  // The destination is twice the source, so a clip edge at 50 falls on source pixel 25. An edge at
  // 51 falls on 25.5 and goes down to 25, which maps back to 50: the destination grows by one and
  // the answer is 0.
  const GRect s100{0, 0, 100, 100};
  const GRect d200{0, 0, 200, 200};
  // With offsets, a clip edge of 150 lies 50 into a destination that starts at 100, so it is 25
  // source pixels past 10, at 35. In the wide case the destination is 64000 across; its middle,
  // 32000, times 30000 over 64000 gives 15000.
  const ClipCase cases[] = {
      {"inside clip", s100, d200, {50, 50, 150, 150}, kInterior, {25, 25, 75, 75}, {50, 50, 150, 150}, 1},
      {"rounding widens", s100, d200, {51, 0, 200, 200}, kInterior, {25, 0, 100, 100}, {50, 0, 200, 200}, 0},
      {"clip covers all", s100, d200, {-10, -10, 300, 300}, kInterior, s100, d200, 1},
      {"outside region", s100, d200, {50, 50, 150, 150}, kExterior, s100, d200, 1},
      {"unspecified region", s100, d200, {50, 50, 150, 150}, kUnspecifiedRegion, s100, d200, 1},
      {"disjoint clip", s100, d200, {300, 300, 400, 400}, kInterior, {}, {}, 1},
      {"touching clip", s100, d200, {200, 0, 300, 200}, kInterior, {}, {}, 1},
      {"source offset", {10, 20, 110, 120}, {100, 100, 300, 300}, {150, 150, 250, 250}, kInterior,
       {35, 45, 85, 95}, {150, 150, 250, 250}, 1},
      {"zero-width destination", s100, {5, 5, 5, 50}, {0, 0, 10, 10}, kInterior, {}, {}, 1},
      {"zero-height source", {0, 0, 10, 0}, d200, {0, 0, 10, 10}, kInterior, {}, {}, 1},
      {"inverted destination", s100, {200, 200, 0, 0}, {0, 0, 10, 10}, kInterior, {}, {}, 1},
      // Widths beyond 16 bits: the arithmetic must not wrap.
      {"wide rectangles", {0, 0, 30000, 30000}, {-32000, -32000, 32000, 32000}, {0, 0, 32000, 32000},
       kInterior, {15000, 15000, 30000, 30000}, {0, 0, 32000, 32000}, 1},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    GRasterGraphic raster = Raster(c.source, c.destination);
    GClipToSingleRectangle clip(c.clip, c.region, kNonZeroWinding, 0);
    // Both outputs start with ones, so an expected empty rectangle proves that the call wrote it.
    GRect source{1, 1, 1, 1};
    GRect destination{1, 1, 1, 1};
    EXPECT_EQ(raster.ComputeClippedRect(&clip, source, destination), c.exact);
    EXPECT_EQ(source, c.clippedSource);
    EXPECT_EQ(destination, c.clippedDestination);
  }
}

// A missing clip and a page clip limit nothing, so both rectangles come back as they were set and
// count as exact.
TEST(GRasterGraphic, WithoutClipOrWithAnUnboundedOneTheRectanglesStay) {
  GRasterGraphic raster = Raster({0, 0, 10, 10}, {5, 5, 25, 25});
  GClipToPage page;
  // The casts give both entries one pointer type, which the braced list needs.
  for (const GClip* clip : {static_cast<const GClip*>(nullptr), static_cast<const GClip*>(&page)}) {
    GRect source;
    GRect destination;
    EXPECT_EQ(raster.ComputeClippedRect(clip, source, destination), 1);
    EXPECT_EQ(source, (GRect{0, 0, 10, 10}));
    EXPECT_EQ(destination, (GRect{5, 5, 25, 25}));
  }
}

TEST(GRasterGraphic, ExecutesAsDrawRasterAndThePreScaledKindSaysSo) {
  RecordingPeripheral device;
  GCommandRef plain(new GRasterGraphic());
  GCommandRef prescaled(new GPreScaledRasterGraphic());
  GCommandRef(device.PutCommand(plain.Get()));
  GCommandRef(device.PutCommand(prescaled.Get()));
  EXPECT_EQ(device.calls, (std::vector<std::string>{"DrawRaster", "DrawRaster"}));
  EXPECT_EQ(static_cast<GRasterGraphic*>(plain.Get())->IsPreScaled(), 0);
  EXPECT_EQ(static_cast<GRasterGraphic*>(prescaled.Get())->IsPreScaled(), 1);
  // The pre-scaled kind answers to its own id, 609, and to four more, while the plain raster
  // doesn't answer to 609.
  for (uint16_t id : {609, 604, 602, 601, 751}) EXPECT_TRUE(prescaled->IsDerivedFrom(id)) << id;
  EXPECT_FALSE(plain->IsDerivedFrom(609));
  EXPECT_EQ(prescaled->ClassId(), 609);
  // Copying through the base pointer must still make a pre-scaled object; the id shows that the
  // kind isn't lost.
  std::unique_ptr<MPersistentObject> copy(prescaled->CreateCopy());
  EXPECT_EQ(copy->ClassId(), 609);
}

TEST(GRasterGraphic, MakeOwnedCopyTakesThePixelsTheBitmapOnlyReferred) {
  Bytes pixels = {1, 2, 3, 4};
  GRasterGraphic raster(MakeBitmap(pixels, 2, 2, false), nullptr, {0, 0, 2, 2}, {0, 0, 4, 4}, GBitmap());
  uint8_t row[2] = {};
  raster.MakeOwnedCopy();
  // The pixel is changed only after the copy, so reading 1 and not 99 proves that the raster no
  // longer looks at the caller's bytes.
  pixels[0] = 99;
  ASSERT_EQ(raster.GetBitmap().GetScanline(row, 0, 2, 0, 0), 2u);
  EXPECT_EQ(row[0], 1);
}

TEST(GRasterGraphic, CopiesShareThePixelsAndCompareEquivalent) {
  Bytes pixels = {1, 2, 3, 4};
  GRasterGraphic raster(MakeBitmap(pixels, 2, 2, true), nullptr, {0, 0, 2, 2}, {0, 0, 4, 4},
                        MakeBitmap(pixels, 1, 4, true));
  std::unique_ptr<GRasterGraphic> copy(static_cast<GRasterGraphic*>(raster.CreateCopy()));
  // Equal store pointers show that the copy refers to the same pixels instead of duplicating them.
  EXPECT_EQ(copy->GetBitmap().Store(), raster.GetBitmap().Store());
  EXPECT_TRUE(copy->IsEquivalentTo(&raster));
  // Only the last destination value differs, 5 in place of 4, and that alone ends the equivalence.
  GRasterGraphic moved(raster.GetBitmap(), nullptr, {0, 0, 2, 2}, {0, 0, 4, 5}, raster.GetSecondBitmap());
  EXPECT_FALSE(moved.IsEquivalentTo(&raster));
  GPreScaledRasterGraphic prescaled(raster.GetBitmap(), nullptr, {0, 0, 2, 2}, {0, 0, 4, 4}, raster.GetSecondBitmap());
  EXPECT_FALSE(prescaled.IsEquivalentTo(&raster)) << "another class";
}

TEST(GRasterGraphic, RoundTripsThroughEveryStreamFormat) {
  // Static, because the lambdas below capture nothing and still need the bytes.
  static Bytes pixels = {9, 8, 7, 6, 5, 4};
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams({
      [] { return new GRasterGraphic(MakeBitmap(pixels, 3, 2, true), nullptr, {0, 0, 3, 2}, {-5, 7, 60, 40},
                                     GBitmap()); },
      [] { return new GPreScaledRasterGraphic(MakeBitmap(pixels, 2, 3, true), {1, 0, 2, 3}, {0, 0, 1, 3},
                                              MakeBitmap(pixels, 6, 1, true), nullptr, 12); },
  });
}

class GRasterGraphicFileTest : public PipelineFileTest {};

TEST_F(GRasterGraphicFileTest, StoresRectanglesBetweenTheTwoBitmapsByteExact) {
  Bytes pixels = {1, 2, 3, 4};
  GRasterGraphic raster(MakeBitmap(pixels, 2, 2, true), nullptr, {0, 1, 2, 2}, {-3, 4, 500, -6}, GBitmap());
  const Bytes bytes = Save(&raster);
  EXPECT_EQ(bytes.size(), raster.RecursiveStoredSize());
  Bytes tail;
  // The first bitmap stands before these eight values and isn't compared. The destination is
  // inverted, with -6 below 4, and must be stored without being put in order.
  for (int16_t value : {0, 1, 2, 2, -3, 4, 500, -6}) AppendShort(tail, static_cast<uint16_t>(value));
  const GBitmap second = raster.GetSecondBitmap();  // a copy keeps the serial number
  const Bytes emptyFile = Save(&second);
  // An object inside a graph: its file less the file's 4-byte magic.
  const Bytes emptyBitmap(emptyFile.begin() + 4, emptyFile.end());
  tail.insert(tail.end(), emptyBitmap.begin(), emptyBitmap.end());
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);

  std::unique_ptr<GRasterGraphic> restored(Restore<GRasterGraphic>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&raster));
  EXPECT_EQ(restored->GetDestinationRect(), (GRect{-3, 4, 500, -6}));
}

TEST_F(GRasterGraphicFileTest, AnotherVersionRestoresEmptyAndCutDataFailsCleanly) {
  const GRasterGraphic raster(GBitmap(), nullptr, {1, 2, 3, 4}, {5, 6, 7, 8}, GBitmap());
  const Bytes bytes = Save(&raster);
  const GBitmap none;
  // The four bytes taken off are the file's magic, which isn't repeated for an object inside a
  // graph.
  const size_t emptyBitmap = Save(&none).size() - 4;
  // Version, empty bitmap, rectangles, empty bitmap.
  const size_t ownPart = 4 + emptyBitmap + 16 + emptyBitmap;
  const size_t versionAt = bytes.size() - ownPart;
  // Confirms that the offset lands on the version before it is overwritten.
  ASSERT_EQ(bytes[versionAt], 1);
  // Everything behind the version is dropped, so the restore can only succeed if an unfamiliar
  // version makes it read no further.
  Bytes changed(bytes.begin(), bytes.begin() + static_cast<long>(versionAt + 4));
  changed[versionAt] = 2;
  std::unique_ptr<GRasterGraphic> other(Restore<GRasterGraphic>(changed));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetBitmap().IsEmpty(), 1);
  EXPECT_EQ(other->GetSourceRect(), GRect());
  EXPECT_EQ(other->GetDestinationRect(), GRect());

  for (size_t cut : {size_t{1}, size_t{10}, ownPart - 4}) {
    // The longest cut leaves as many bytes as the version 2 data above, but with version 1 the
    // bitmaps and rectangles are expected and their absence is a failure.
    EXPECT_EQ(Restore<GRasterGraphic>(Bytes(bytes.begin(), bytes.end() - static_cast<long>(cut))), nullptr) << cut;
  }
}

}  // namespace
}  // namespace pipeline::test
