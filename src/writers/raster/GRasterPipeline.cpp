/*
 * Assembles the stages that carry a bitmap to its destination and then acts as one stage itself.
 * Build links the source, a pass-through or scaling stage, the clip, the halftoning and the
 * caller's final stage in that order, each reading from the one before. GetLine pulls from the
 * last stage, which sets the whole chain moving. A failed Build empties the chain and leaves the
 * reason in error_.
 */
#include "writers/raster/GRasterPipeline.h"

#include <algorithm>

#include "model/colour/GPaletteTable.h"
#include "model/graphics/GClip.h"
#include "writers/raster/GBitmapSource.h"
#include "writers/raster/GClipStage.h"
#include "writers/raster/GDitherMatrix.h"
#include "writers/raster/GHalftoneStage.h"
#include "writers/raster/GPassThroughStage.h"
#include "writers/raster/GScaleStage.h"

// Carries the constructor's arguments to Build. It holds references, so it must not be kept beyond
// the constructor.
struct GRasterPipeline::Request {
  const GRect& sourceRect;
  const GClip* clip;
  const GBitmap& bitmap;
  int32_t sourceMode;
  int32_t policy;
  GDitherMatrix* matrix;
  int32_t forceScaling;
  GrayConversion grayRoutine;
};

namespace {

int64_t AreaOf(const GRect& rect) {
  return rect.IsEmpty() ? 0 : int64_t{rect.Width()} * rect.Height();
}

bool ReadsAsGray(int32_t mode) { return mode == kPlainSource || mode == kInvertedSource || mode == kInvertedDataSource; }

// Whether the driver scales (and clips, and perhaps halftones) the image itself.
bool DriverScales(int32_t policy, int32_t forceScaling, uint32_t bitsPerPixel, int64_t sourceArea,
                  int64_t destinationArea) {
  // An 8-bit source of 100 x 100 weighs 80000 under kHalftoneWhenSmaller: more than a 200 x 200
  // destination (40000), less than a 300 x 300 one (90000). Forced scaling counts only under
  // kScaleWhenSmaller.
  switch (policy) {
    case kScaleWhenSmaller:
      return sourceArea > destinationArea || forceScaling == 1;
    case kAlwaysHalftone:
      return true;
    case kHalftoneWhenSmaller:
      return int64_t{bitsPerPixel} * sourceArea > destinationArea;
    default:
      return false;
  }
}

}  // namespace

GRasterPipeline::GRasterPipeline(const GRect& sourceRect, GRect& destination, const GClip* clip,
                                 const GBitmap& bitmap, int32_t sourceMode, int32_t policy, GDitherMatrix* matrix,
                                 std::unique_ptr<GRasterStage> finalStage, int32_t forceScaling,
                                 GrayConversion grayRoutine) {
  const Request request{sourceRect, clip, bitmap, sourceMode, policy, matrix, forceScaling, grayRoutine};
  if (!Build(request, destination, std::move(finalStage))) stages_.clear();
  SetSource(stages_.empty() ? nullptr : stages_.back().get());
  SetPrepared(1);
}

GRasterPipeline::~GRasterPipeline() {
  // Last to first: a stage never outlives the source it reads from.
  while (!stages_.empty()) stages_.pop_back();
}

void GRasterPipeline::Link(std::unique_ptr<GRasterStage> stage) {
  stage->SetSource(stages_.empty() ? nullptr : stages_.back().get());
  // A stage that does not answer 1 is dropped, and the next one linked reads from the last stage
  // kept.
  if (stage->Prepare() == 1) stages_.push_back(std::move(stage));
}

bool GRasterPipeline::Build(const Request& request, GRect& destination, std::unique_ptr<GRasterStage> finalStage) {
  // The request's bitmap is const, so the grey routine is set on a copy.
  GBitmap bitmap(request.bitmap);
  bitmap.SetGrayConversion(request.grayRoutine);
  uint32_t bitsPerPixel = bitmap.BitsPerPixel();
  const GPaletteTable* palette = bitmap.Palette();
  if (palette != nullptr && bitsPerPixel <= 8 && palette->EntryCount() > (1u << bitsPerPixel)) {
    error_ = "the bitmap's palette has more colours than its depth can index";
    return false;
  }
  // Modes read as grey count at most 8 bits per pixel, which lowers the weight of a 24-bit bitmap
  // in the area comparison below.
  if (ReadsAsGray(request.sourceMode)) bitsPerPixel = std::min<uint32_t>(bitsPerPixel, 8);

  auto source = std::make_unique<GBitmapSource>(request.sourceMode, request.sourceRect, bitmap);
  if (source->LineBytes() == 0) {
    error_ = "the bitmap source has no bytes to read";
    return false;
  }
  Link(std::move(source));

  GRect clipBounds;
  const bool clipBounded = request.clip != nullptr && request.clip->Bounds(clipBounds) != 0;
  // The scaling decision weighs only the part of the destination inside the clip's bounds.
  const GRect clipped = clipBounded ? destination.Intersect(clipBounds) : destination;
  const bool scales = DriverScales(request.policy, request.forceScaling, bitsPerPixel, AreaOf(request.sourceRect),
                                   AreaOf(clipped));
  if (scales) {
    const bool halftones = request.policy == kAlwaysHalftone || request.policy == kHalftoneWhenSmaller;
    // Checked here because GHalftoneStage would refuse such a matrix in Prepare, and Link would
    // then leave the stage out without an error.
    if (halftones && (request.matrix == nullptr || request.matrix->Width() == 0 || request.matrix->Height() == 0)) {
      error_ = "halftoning needs a dither matrix with thresholds";
      return false;
    }
    const bool sameSize = destination.Width() == request.sourceRect.Width() &&
                          destination.Height() == request.sourceRect.Height();
    // With a clip, even an image of unchanged size goes through the scaling stage.
    if (sameSize && request.clip == nullptr) {
      Link(std::make_unique<GPassThroughStage>(destination));
    } else {
      Link(std::make_unique<GScaleStage>(destination));
    }
    if (request.clip != nullptr) {
      Link(std::make_unique<GClipStage>(request.clip));
      // Changes the caller's rectangle. The stage above needs the full destination, while the
      // halftone stage below takes its origin from the clipped one, so this has to stand between
      // them.
      destination = clipped;
    }
    if (halftones) Link(std::make_unique<GHalftoneStage>(destination, request.matrix, request.grayRoutine));
  }
  if (finalStage != nullptr) Link(std::move(finalStage));
  return true;
}

int32_t GRasterPipeline::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  if (!IsBuilt()) {
    line = GRasterLine{0, 0, 1, 1};
    return kFailed;
  }
  return GetSourceLine(buffer, line);
}
