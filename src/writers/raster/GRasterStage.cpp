/*
 * Default answers of a pipeline stage: line size, rectangle, depth and palette come from the
 * source, so a subclass overrides just what it changes. Without a source the answers are zero,
 * empty or null.
 */
#include "writers/raster/GRasterStage.h"

void GRasterStage::SkipLines(int32_t) {}

int32_t GRasterStage::Prepare() {
  prepared_ = 1;
  return 1;
}

uint32_t GRasterStage::LineBytes() const { return source_ != nullptr ? source_->LineBytes() : 0; }

GRect GRasterStage::GetRect() const { return source_ != nullptr ? source_->GetRect() : GRect{}; }

uint8_t GRasterStage::BitsPerPixel() const { return source_ != nullptr ? source_->BitsPerPixel() : 0; }

const GPaletteTable* GRasterStage::Palette() const { return source_ != nullptr ? source_->Palette() : nullptr; }

int32_t GRasterStage::GetSourceLine(std::span<uint8_t> buffer, GRasterLine& line) const {
  if (source_ == nullptr) {
    line = GRasterLine{};
    return kOk;
  }
  return source_->GetLine(buffer, line);
}
