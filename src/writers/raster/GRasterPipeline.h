#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/bitmaps/GBitmap.h"
#include "model/colour/GrayConversion.h"
#include "writers/raster/GBitmapSource.h"
#include "writers/raster/GRasterStage.h"

class GClip;
class GDitherMatrix;

// How a writer wants the driver to scale, clip and halftone an image.
enum GHalftonePolicy : int32_t {
  // Scale and clip only when that makes the image smaller, or when forced; never halftone.
  kScaleWhenSmaller = 0,
  // Always place or scale, clip and halftone.
  kAlwaysHalftone = 1,
  // Scale, clip and halftone only when the 1-bit destination is smaller than the source data.
  kHalftoneWhenSmaller = 2,
};

// The chain of raster stages for one image, and its builder: bitmap source, then a
// pass-through or scale stage, a clip stage and a halftone stage as the policy asks, then
// the writer's final stage (normally a compressor). A stage that is not needed or cannot
// work refuses in Prepare and is left out. The pipeline owns every stage and hands out
// the lines of the last one.
//
// A pipeline that cannot be built at all (a bitmap source without bytes, a palette with
// more colours than its depth can index, a halftone stage without a usable matrix) has
// no stages: its Error() says why and its GetLine answers kFailed.
class GRasterPipeline final : public GRasterStage {
 public:
  // The source rectangle is in bitmap coordinates, the destination in device pixels;
  // when a clip stage is built the destination becomes the clipped one. The clip and the
  // matrix are borrowed (the matrix is used only when a halftone stage is built); the
  // final stage may be null. The grey routine goes to the bitmap and the halftone stage.
  GRasterPipeline(const GRect& sourceRect, GRect& destination, const GClip* clip, const GBitmap& bitmap,
                  int32_t sourceMode, int32_t policy, GDitherMatrix* matrix, std::unique_ptr<GRasterStage> finalStage,
                  int32_t forceScaling, GrayConversion grayRoutine);
  ~GRasterPipeline() override;

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;

  bool IsBuilt() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // The stages kept, first to last.
  size_t StageCount() const { return stages_.size(); }
  const GRasterStage* StageAt(size_t index) const { return stages_[index].get(); }

 private:
  struct Request;
  [[nodiscard]] bool Build(const Request& request, GRect& destination, std::unique_ptr<GRasterStage> finalStage);
  // Links the stage after the current last one and prepares it; drops it when it refuses.
  void Link(std::unique_ptr<GRasterStage> stage);

  std::vector<std::unique_ptr<GRasterStage>> stages_;
  std::string error_;
};
