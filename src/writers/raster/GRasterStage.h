#pragma once

#include <cstdint>
#include <span>

#include "model/values/GRect.h"

class GPaletteTable;

// What one GetLine produced besides the bytes.
struct GRasterLine {
  // The index of the line in the stage's own output, 0 for the first.
  int32_t lineNumber = 0;
  // The bytes written into the buffer; 0 when the source is exhausted (or the line failed).
  uint32_t byteCount = 0;
  // How many times the consumer emits this same line.
  uint8_t repeatCount = 1;
  // How many destination lines one emission covers.
  uint8_t linesPerEmission = 1;
};

// One stage of a raster pipeline. Lines are pulled: a consumer asks the last stage for a
// line, that stage asks its source, and so on down to the bitmap. Every stage allocates
// its buffers in Prepare; GetLine writes into the caller's buffer, which holds at least
// LineBytes bytes.
class GRasterStage {
 public:
  // GetLine's statuses. A consumer that gets kNeedLargerBuffer asks LineBytes again,
  // grows its buffer and repeats the call; kFailed ends the image (byte count 0).
  static constexpr int32_t kOk = 0;
  static constexpr int32_t kNeedLargerBuffer = 1;
  static constexpr int32_t kFailed = 2;

  GRasterStage() = default;
  GRasterStage(const GRasterStage&) = delete;
  GRasterStage& operator=(const GRasterStage&) = delete;
  virtual ~GRasterStage() = default;

  virtual int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) = 0;
  // Passes over `count` output lines without producing them. The base does nothing.
  virtual void SkipLines(int32_t count);
  // Called once, after the source is set and before the first GetLine: 1 when the stage
  // is ready, 0 when it is not needed or cannot work (its owner then drops it).
  virtual int32_t Prepare();
  virtual uint32_t LineBytes() const;
  // Where the image this stage produces lies, in page coordinates.
  virtual GRect GetRect() const;
  virtual uint8_t BitsPerPixel() const;
  // Borrowed; null without a palette.
  virtual const GPaletteTable* Palette() const;

  void SetSource(GRasterStage* source) { source_ = source; }
  GRasterStage* Source() const { return source_; }
  int32_t IsPrepared() const { return prepared_; }

 protected:
  // Asks the source for a line; a stage without a source has none (byte count 0).
  int32_t GetSourceLine(std::span<uint8_t> buffer, GRasterLine& line) const;
  void SetPrepared(int32_t prepared) { prepared_ = prepared; }

 private:
  GRasterStage* source_ = nullptr;
  int32_t prepared_ = 0;
};
