// The images and raster patterns of the PCL XL writer: any bitmap goes through a raster
// pipeline that ends in the compressor chosen for it, and its encoded lines go out in
// blocks of many rows.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GClip.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "platform/bytes/ByteVectorSink.h"
#include "writers/ExpandedBitmap.h"
#include "writers/GPatternPaint.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/XLOperators.h"
#include "writers/raster/GDeltaRowCompressor.h"
#include "writers/raster/GJpegCompressor.h"
#include "writers/raster/GMode5Compressor.h"
#include "writers/raster/GPackBitsCompressor.h"
#include "writers/raster/GRasterPipeline.h"
#include "writers/raster/GRawCompressor.h"

namespace {

// These codes go unchanged into the read operators as the compression mode, so each must match the
// compressor that WriteImage builds.
constexpr uint8_t kNoCompression = 0;
constexpr uint8_t kRunLength = 1;
constexpr uint8_t kJpeg = 2;
constexpr uint8_t kDeltaRow = 3;
constexpr uint8_t kAdaptive = 5;

constexpr int32_t kGrayMode = 0;
constexpr int32_t kColourMode = 3;
constexpr uint8_t kGraySpace = 1;
constexpr uint8_t kRGBSpace = 2;
constexpr uint8_t kDirectPixel = 0;
constexpr uint8_t kIndexedPixel = 1;
constexpr uint8_t kEightBitPalette = 2;

// PCL XL takes image rows as padded to a multiple of four bytes unless told otherwise, so a row of
// 10 bytes takes up 12.
constexpr uint16_t kRowPadMultiple = 4;
constexpr uint32_t kBlockBytes = 16384;
// The JPEG test: images smaller than this on either side, or whose sides add up to no
// more than the sum, are sent without loss.
constexpr int32_t kJpegLeastSide = 40;
constexpr int32_t kJpegLeastSides = 100;
constexpr int32_t kJpegSampledRows = 16;
constexpr size_t kHardEdgeFirstBin = 224;
constexpr uint32_t kHardEdgeLimit = 230;
constexpr int32_t kPatternDotsPerStep = 150;

// The printer's depth code is per component, not per pixel. That is why 24 bits, three components
// of eight, share code 2 with 8-bit pixels.
uint8_t ColorDepthCode(uint8_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return 0;
    case 4: return 1;
    case 8:
    case 24: return 2;
    default: return bitsPerPixel;
  }
}

// A value of the graphic state by class, or null.
template <class T>
T* StateValue(MPersistentObject* state, uint16_t classId) {
  // The cast checks the class again, so a missing state, a missing value and a value of another
  // class all come back as null.
  return state == nullptr ? nullptr : dynamic_cast<T*>(state->FindByClassId(classId));
}

// Used for limits, so a value that does not fit becomes the widest limit instead of wrapping.
// Negative values also give 32767, and fractions are cut: 4960.8 becomes 4960.
int16_t FifteenBits(double value) {
  return value >= 0 && value <= 32767 ? static_cast<int16_t>(value) : int16_t{32767};
}

}  // namespace

bool GCheetah::IsPhotographic(const GBitmap& bitmap, const GRect& source) const {
  const GRect bounds = bitmap.Bounds();
  const auto largeEnough = [](const GRect& r) { return r.Width() > kJpegLeastSide && r.Height() > kJpegLeastSide; };
  // Both sides must exceed 40 and their sum must exceed 100: 45 by 50 fails with 95, while 50 by
  // 60 goes on. The source area is held to the side limit but not to the sum.
  if (!largeEnough(source) || !largeEnough(bounds) || bounds.Width() + bounds.Height() <= kJpegLeastSides ||
      bitmap.BitsPerPixel() != 24) {
    return false;
  }
  // A non-zero setting accepts the image on size and depth alone, without reading its pixels.
  if (rasterCompression_ != 0) return true;
  const int32_t height = bounds.Height();
  // Rows are sampled evenly over the height: 400 rows give a step of 25 and 16 samples. The
  // division rounds down, so other heights can give more, such as 24 samples for 47 rows.
  const int32_t step = std::max(height / kJpegSampledRows, 1);
  const uint32_t rowBytes = bitmap.SpanBytes(bounds.left, bounds.right);
  std::vector<uint8_t> row(rowBytes);
  std::array<uint32_t, 256> histogram{};
  for (int32_t y = 0; y < height; y += step) {
    // A row that is not delivered in full is left out of the count rather than judged on partly
    // stale bytes.
    if (bitmap.GetScanline(row.data(), bounds.left, bounds.right, bounds.top + y, 2) != rowBytes) continue;
    for (size_t i = 3; i + 2 < row.size(); i += 3) {
      // Compares each component with the same one in the pixel to the left, so the loop starts at
      // the second pixel. A step from 10 to 250 lands in bin 240 and counts as a hard edge.
      for (size_t c = 0; c < 3; ++c) ++histogram[static_cast<size_t>(std::abs(row[i + c] - row[i + c - 3]))];
    }
    uint32_t hardEdges = 0;
    // The histogram is not cleared between rows, so this sum covers all rows sampled so far and
    // the test can stop early. A black-to-white edge counts once per component: 76 of them make
    // 228 and pass, 77 make 231 and rule out JPEG.
    for (size_t bin = kHardEdgeFirstBin; bin < histogram.size(); ++bin) hardEdges += histogram[bin];
    if (hardEdges >= kHardEdgeLimit) return false;
  }
  return true;
}

GCheetah::ImageCompression GCheetah::ChooseCompression(const GBitmap& bitmap, const GRect& source, bool pattern,
                                                       int32_t sourceMode) const {
  // Patterns are sent raw whatever the image setting, so the checks below concern images alone.
  if (pattern) return {kRawChoice, kNoCompression};
  uint16_t flags = imageCompression_;
  // For a printer below protocol class 2.1, the delta row, adaptive and JPEG settings fall back to
  // run-length encoding.
  if (flags != kUncompressedImages && flags != kRunLengthImages && !IsProtocolClassAtLeast(2, 1)) {
    flags = kRunLengthImages;
  }
  switch (flags) {
    case kRunLengthImages:
    case kRunLengthImagesToo: return {kPackBitsChoice, kRunLength};
    case kDeltaRowImages: return {kDeltaRowChoice, kDeltaRow};
    case kAdaptiveImages:
    case kAdaptiveImagesToo: return {kAdaptiveChoice, kAdaptive};
    case kJpegPhotographs:
      // JPEG loses detail, so it needs colour output and a picture that passes the test; the rest
      // go out as delta row, which is lossless.
      if (sourceMode == kColourMode && IsPhotographic(bitmap, source)) return {kJpegChoice, kJpeg};
      return {kDeltaRowChoice, kDeltaRow};
    default: return {kRawChoice, kNoCompression};
  }
}

void GCheetah::WriteImagePalette(const GRasterPipeline& pipeline, int32_t sourceMode, uint8_t& mapping) {
  XLStream* s = stream_.get();
  const uint8_t bits = pipeline.BitsPerPixel();
  const GPaletteTable* palette = pipeline.Palette();
  const uint8_t space = sourceMode == kColourMode ? kRGBSpace : kGraySpace;
  mapping = kDirectPixel;
  // Without a palette, or with pixels deeper than eight bits, the pixels carry their own values
  // and the colour space alone is written.
  if (palette == nullptr || bits == 24 || bits > 8) {
    XLSetColorSpace(s, space);
    return;
  }
  const uint32_t components = space == kRGBSpace ? 3 : 1;
  // The table is sized by pixel depth, not by the palette's length: 4-bit RGB takes 3 << 4 = 48
  // bytes. Entries the palette lacks stay zero, and the loop below ignores colours beyond the
  // depth.
  std::vector<uint8_t> entries(components << bits, 0);
  const GrayConversion gray = GetJobDriver() != nullptr ? GetJobDriver()->GetGrayConversion() : nullptr;
  for (uint32_t i = 0; i < palette->EntryCount() && i < (1u << bits); ++i) {
    const GRGBColor* color = palette->ColorAt(i);
    if (color == nullptr) continue;
    if (components == 3) {
      entries[3 * i] = color->Red();
      entries[3 * i + 1] = color->Green();
      entries[3 * i + 2] = color->Blue();
    } else {
      // The job driver's gray conversion comes first; the selected one serves when there is no
      // driver or the driver gives none.
      entries[i] = (gray != nullptr ? gray : model::SelectedGrayConversion())(color->Red(), color->Green(),
                                                                               color->Blue());
    }
  }
  XLSetColorSpacePalette(s, space, kEightBitPalette, entries.data(), static_cast<uint32_t>(entries.size()));
  mapping = kIndexedPixel;
}

void GCheetah::WriteImage(const GBitmap& bitmap, const GClip* clip, const GRect& source, const GRect& destination,
                          int32_t patternFlag, int16_t patternId) {
  const bool pattern = patternFlag != 0;
  const int32_t sourceMode = colourOutput_ != 0 ? kColourMode : kGrayMode;
  int32_t policy = colourOutput_ != 0 ? kScaleWhenSmaller : kHalftoneWhenSmaller;
  if (twoBitMode_ != 0 || xResolution_ == 1200 || yResolution_ == 1200) policy = kScaleWhenSmaller;
  // Without a dither matrix the printer halftones what the driver would have.
  if (ditherMatrix_ == nullptr) policy = kScaleWhenSmaller;

  const GBitmap working = ExpandedBitmap(bitmap);
  const ImageCompression choice = ChooseCompression(working, source, pattern, sourceMode);
  // Declared ahead of the pipeline so that it outlives the JPEG compressor, which writes into it.
  plat::ByteVectorSink jpegBytes("JPEG output");
  GMode5Compressor* adaptive = nullptr;
  std::unique_ptr<GRasterStage> compressor;
  switch (choice.kind) {
    case kPackBitsChoice: compressor = std::make_unique<GPackBitsCompressor>(kRowPadMultiple, 0); break;
    case kDeltaRowChoice: compressor = std::make_unique<GDeltaRowCompressor>(kRowPadMultiple, 0, 1); break;
    case kAdaptiveChoice: {
      auto stage = std::make_unique<GMode5Compressor>(kRowPadMultiple, 0);
      // Taken before ownership moves into the pipeline. The pointer is needed later to reset the
      // seed row, and is good as long as the pipeline lives.
      adaptive = stage.get();
      compressor = std::move(stage);
      break;
    }
    case kJpegChoice: compressor = std::make_unique<GJpegCompressor>(kRowPadMultiple, 0, jpegBytes); break;
    default: compressor = std::make_unique<GRawCompressor>(kRowPadMultiple, 0); break;
  }
  const GrayConversion gray =
      GetJobDriver() != nullptr ? GetJobDriver()->GetGrayConversion() : model::SelectedGrayConversion();
  // The cursor and the printed size below are read from this copy after the pipeline has been
  // built with it.
  GRect placed = destination;
  GRasterPipeline pipeline(source, placed, clip, working, sourceMode, policy,
                           policy != kScaleWhenSmaller ? ditherMatrix_ : nullptr, std::move(compressor), 0, gray);
  // Nothing has been written up to here, so a pipeline that cannot be built leaves no half-open
  // image in the stream.
  if (!pipeline.IsBuilt()) return;

  uint8_t mapping = kDirectPixel;
  // Has to run before the header is made, since it sets the mapping the header carries and the
  // palette must precede the image that uses it.
  WriteImagePalette(pipeline, sourceMode, mapping);
  XLStream* s = stream_.get();
  XLSetCursor(s, XLXY<int16_t>{placed.left, placed.top});
  const GRect rect = pipeline.GetRect();
  // The header gives both the pixel size and the printed size, and the printer scales from one to
  // the other: 100 by 50 pixels placed on 200 by 100 are doubled.
  const XLImageHeader header{mapping, ColorDepthCode(pipeline.BitsPerPixel()), static_cast<uint32_t>(rect.Width()),
                             static_cast<uint32_t>(rect.Height()),
                             {static_cast<uint32_t>(placed.Width()), static_cast<uint32_t>(placed.Height())}};
  if (pattern) XLBeginRastPattern(s, header, patternId, 0);
  else XLBeginImage(s, header);
  if (choice.mode == kJpeg) {
    WriteJpegImage(pipeline, jpegBytes);
  } else {
    WriteImageBlocks(pipeline, pattern, choice.mode, adaptive);
  }
  if (pattern) XLEndRastPattern(s);
  else XLEndImage(s);
}

// The first line request encodes the whole image into the output; a library failure
// leaves what was made so far, which goes out as it is.
void GCheetah::WriteJpegImage(GRasterPipeline& pipeline, const plat::ByteVectorSink& encoded) {
  std::vector<uint8_t> unused(std::max<uint32_t>(pipeline.LineBytes(), 1));
  GRasterLine line;
  (void)pipeline.GetLine(unused, line);
  XLStream* s = stream_.get();
  // One read operator covers all rows from 0, because the JPEG data is a single stream and is not
  // cut into blocks. Its length is known only after the encoding above, and must precede the
  // bytes.
  XLReadImage(s, 0, static_cast<uint16_t>(pipeline.GetRect().Height()), kJpeg);
  const std::vector<uint8_t>& bytes = encoded.Bytes();
  XLWriteDataLength(s, static_cast<uint32_t>(bytes.size()));
  XLWriteBytes(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Lines go out in blocks below 16384 bytes (or, for a line that large, below the next
// power of two above it), so that each read operator carries many rows. A line the
// pipeline repeats goes into the block as often as it stands for; a pipeline that fails
// ends the image with the rows sent.
void GCheetah::WriteImageBlocks(GRasterPipeline& pipeline, bool pattern, uint8_t mode, GMode5Compressor* adaptive) {
  XLStream* s = stream_.get();
  const int32_t height = pipeline.GetRect().Height();
  uint32_t blockSize = kBlockBytes;
  while (blockSize <= pipeline.LineBytes()) blockSize *= 2;
  std::vector<uint8_t> block;
  block.reserve(blockSize);
  std::vector<uint8_t> buffer(pipeline.LineBytes());
  // Done once per image, not per block, so row-to-row coding starts afresh for the image and
  // carries on across block borders.
  if (adaptive != nullptr) adaptive->ResetSeedRow();
  GRasterLine line;
  uint32_t pendingRepeats = 0;
  int32_t sent = 0;
  bool failed = false;
  while (sent < height && !failed) {
    const int32_t start = sent;
    int32_t blockHeight = 0;
    block.clear();
    // Room is tested with the full line size before a line is fetched, so the block stays below
    // its limit. With full lines of 3000 bytes, five fit (15000) and a sixth would make 18000.
    while (pipeline.LineBytes() + block.size() < blockSize && sent < height) {
      // The count outlives the block: if a line stands for five rows and two fit, the other three
      // open the next block from the same buffer without a new request.
      if (pendingRepeats == 0) {
        int32_t status = pipeline.GetLine(buffer, line);
        // LineBytes is asked again because the size needed may have grown. The retry needs a
        // buffer still smaller than that, so it cannot go round forever.
        while (status == GRasterStage::kNeedLargerBuffer && buffer.size() < pipeline.LineBytes()) {
          buffer.resize(pipeline.LineBytes());
          status = pipeline.GetLine(buffer, line);
        }
        if (status != GRasterStage::kOk) {
          // The rows already in the block are still sent below; the flag then ends the outer loop.
          failed = true;
          break;
        }
        pendingRepeats = std::max<uint32_t>(line.repeatCount, 1);
      }
      block.insert(block.end(), buffer.begin(), buffer.begin() + std::min<size_t>(line.byteCount, buffer.size()));
      // One emission can hold several image rows, so rows are counted here, not emissions: a
      // repeat count of 2 with 3 lines each advances by 6. A zero in either field counts as one.
      const int32_t lines = std::max<int32_t>(line.linesPerEmission, 1);
      blockHeight += lines;
      sent += lines;
      --pendingRepeats;
    }
    // An empty block means no progress, so leaving here avoids a read operator for zero rows and
    // an endless loop.
    if (blockHeight == 0) break;
    if (pattern) XLReadRastPattern(s, static_cast<uint16_t>(start), static_cast<uint16_t>(blockHeight), mode);
    else XLReadImage(s, static_cast<uint16_t>(start), static_cast<uint16_t>(blockHeight), mode);
    XLWriteDataLength(s, static_cast<uint32_t>(block.size()));
    XLWriteBytes(s, block.data(), static_cast<uint32_t>(block.size()));
  }
}

uint16_t GCheetah::DrawRaster(GRasterGraphic* graphic) {
  if (graphic == nullptr) return OutputStatus();
  MPersistentObject* state = FindState(kGraphicStateId);
  GTransformAttribute::ScalePair scale{1.0F, 1.0F};
  if (auto* transform = StateValue<GTransformAttribute>(state, GTransformAttribute::kClassId)) {
    transform->Scale(scale);
  }
  // The scales divide the page extent below, so a zero scale is replaced by 1.
  const double xScale = scale.first == 0 ? 1.0 : scale.first;
  const double yScale = scale.second == 0 ? 1.0 : scale.second;
  GRect clipRect{0, 0, 32767, 32767};
  if (currentMedia_ != nullptr) {
    const GPoint& extent = currentMedia_->PrintableExtent();
    // Brings the extent into the units of the graphic: 4800 at a scale of 2 leaves 2400. Without a
    // medium the limit stays at 32767.
    clipRect.right = FifteenBits(extent.x / xScale);
    clipRect.bottom = FifteenBits(extent.y / yScale);
  }
  auto* clip = state == nullptr ? nullptr : dynamic_cast<GClip*>(state->FindById(attr::kClip));
  GRect bounds;
  // An exterior clip keeps what lies outside its bounds, so those bounds cannot narrow the image
  // and it is passed over. For other clips the bounding box cuts away data that would not print.
  if (clip != nullptr && clip->Region() != kExterior && clip->Bounds(bounds) != 0) {
    clipRect = clipRect.Intersect(bounds);
    if (clipRect.IsEmpty()) return OutputStatus();
  }
  GRect source = graphic->GetSourceRect();
  GRect destination = graphic->GetDestinationRect();
  const GClipToSingleRectangle fit(clipRect, kInterior, 1, attr::kClip);
  (void)graphic->ComputeClippedRect(&fit, source, destination);
  if (source.IsEmpty() || destination.IsEmpty()) return OutputStatus();
  // No clip is passed on, because the source and destination have already been cut to the clip
  // rectangle.
  WriteImage(graphic->GetBitmap(), nullptr, source, destination, 0, 0);
  return OutputStatus();
}

// Returns 1 once the pattern has been handed to WriteImage, and 0 when there is no usable bitmap;
// SetSourcePattern then sends the null source.
int32_t GCheetah::DefinePattern(GPaint* paint, int16_t patternId) {
  auto* patternPaint = dynamic_cast<GPatternPaint*>(paint);
  const GBitmap* bitmap = patternPaint == nullptr ? nullptr : patternPaint->Bitmap();
  if (bitmap == nullptr) return 0;
  const GRect bounds = bitmap->Bounds();
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return 0;
  // A paint that scales to the device does so regardless of the writer's setting; otherwise the
  // setting must be on and the paint must not insist on its cell size.
  const bool scales =
      patternPaint->ScalesToDevice() != 0 || (patternScaling_ != 0 && patternPaint->KeepsCellSize() == 0);
  // One step per 150 dots: 600 gives a factor of 4 and 1200 gives 8. Below 150 the division yields
  // 0, which is raised to 1.
  const int32_t factor = scales ? std::max(yResolution_ / kPatternDotsPerStep, 1) : 1;
  // The printed cell is square, taken from the shorter side: 8 by 16 at factor 4 gives 32 by 32.
  // The cap keeps the side within the 16-bit rectangle.
  const int32_t side = std::min({bounds.Width() * factor, bounds.Height() * factor, int32_t{32767}});
  WriteImage(*bitmap, nullptr, bounds, GRect{0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side)}, 1,
             patternId);
  return 1;
}
