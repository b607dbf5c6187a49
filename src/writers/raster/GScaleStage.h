#pragma once

#include <cstdint>
#include <vector>

#include "writers/raster/GTargetRectStage.h"

// Scales the source's image to the target rectangle by nearest neighbour. Output line m
// shows source line floor(m x source height / destination height); when the height grows,
// one source line is read once and handed out with a repeat count (at most 255 a line;
// a longer run comes out as several lines); when it shrinks, the source lines dropped are
// skipped without being read. Columns are resampled through a map made in Prepare.
class GScaleStage final : public GTargetRectStage {
 public:
  using GTargetRectStage::GTargetRectStage;

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;
  // Passes over `count` output lines.
  void SkipLines(int32_t count) override;
  // Refuses without a source, with an empty source or target rectangle, and when the
  // width changes on a depth it cannot resample (other than 1, 4, 8 and 24 bits).
  int32_t Prepare() override;
  uint32_t LineBytes() const override { return lineBytes_; }

 private:
  // The source line output line `outputLine` shows.
  int64_t SourceLineOf(int64_t outputLine) const;
  // The first output line past those that show source line `sourceLine`.
  int64_t EndOfSourceLine(int64_t sourceLine) const;
  void BuildColumnMap();
  void Resample(std::span<const uint8_t> in, std::span<uint8_t> out) const;
  // Reads source line `sourceLine` into `buffer`, resampled; `produced` is false when the
  // source gave no line (the status says whether it failed).
  int32_t ReadSourceLine(int64_t sourceLine, std::span<uint8_t> buffer, bool& produced);

  int32_t sourceWidth_ = 0;
  int32_t destinationWidth_ = 0;
  int64_t sourceHeight_ = 0;
  int64_t destinationHeight_ = 0;
  uint8_t bitsPerPixel_ = 0;
  uint32_t sourceLineBytes_ = 0;
  uint32_t lineBytes_ = 0;
  bool widthChanged_ = false;
  bool heightEnlarged_ = false;
  // The next output line, and the source lines read or skipped so far.
  int64_t outputLine_ = 0;
  int64_t sourceLinesTaken_ = 0;
  // The source pixel each output pixel shows (width changes only).
  std::vector<uint32_t> columnMap_;
  std::vector<uint8_t> sourceLine_;
  // The last line handed out, kept when the height grows: it is handed out again when a
  // run of repeats is longer than one line's count can say.
  std::vector<uint8_t> lastLine_;
};
