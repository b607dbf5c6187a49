// The document's watermark as the watermark filter asks the job driver for it: a handle
// per description, and for each page one text graphic laid across the page's centre.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "driver/job/GJobDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoPen.h"
#include "model/media/GMedia.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/text/GTextStringGraphic.h"

namespace {

enum AngleMode : int32_t { kHorizontal = 0, kDiagonal = 1, kVertical = 2, kTopDiagonal = 3, kCustom = 4 };

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Degrees counter-clockwise from the baseline of horizontal text; a diagonal runs from a
// bottom corner of the page to the opposite top one, a top diagonal from a top corner down.
float WatermarkAngle(const pipeline::WatermarkDescription& description, const GPoint& pageSize) {
  const double diagonal = std::atan2(static_cast<double>(pageSize.y), static_cast<double>(pageSize.x)) * kDegreesPerRadian;
  switch (description.angleMode) {
    case kDiagonal: return static_cast<float>(diagonal);
    case kVertical: return 90.0F;
    case kTopDiagonal: return static_cast<float>(360.0 - diagonal);
    case kCustom: return static_cast<float>(description.customAngle);
    default: return 0.0F;
  }
}

// Fills in the colour, draws no outline.
GGraphicBundle* WatermarkState(const GRGBColor& color) {
  auto* state = new GGraphicBundle();
  state->SetPen(new GNoPen(attr::kPen));
  state->SetBrush(new GBrush(new GColorPaint(new GRGBColor(color.Red(), color.Green(), color.Blue(), 255)),
                             attr::kBrush));
  return state;
}

int16_t ToShort(double value) { return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L)); }

// The middle of a capital letter above the baseline, in font heights, in the common faces.
constexpr double kLetterMiddle = 0.36;

// The factor (at most 1) that makes text of the length and letter height, turned by the
// angle, fit the room.
double ShrinkToFit(double length, double height, float angle, const GPoint& room) {
  const double radians = angle / kDegreesPerRadian;
  const double across = std::abs(length * std::cos(radians)) + std::abs(height * std::sin(radians));
  const double down = std::abs(length * std::sin(radians)) + std::abs(height * std::cos(radians));
  if (across <= 0.0 || down <= 0.0) return 1.0;
  return std::min({1.0, room.x / across, room.y / down});
}

}  // namespace

uint32_t GJobDriver::CreateWatermarkHandle(const pipeline::WatermarkDescription& description, const GPoint& pageSize) {
  if (description.text.Length() == 0 || pageSize.x <= 0 || pageSize.y <= 0) return 0;
  if (++lastWatermarkHandle_ == 0) ++lastWatermarkHandle_;
  watermarks_.erase(lastWatermarkHandle_);
  watermarks_.emplace(lastWatermarkHandle_, description);
  return lastWatermarkHandle_;
}

void GJobDriver::ReleaseWatermarkHandle(uint32_t& handle) {
  watermarks_.erase(handle);
  handle = 0;
}

GDownloadableFont* GJobDriver::MakeWatermarkFont(const pipeline::WatermarkDescription&, float, int32_t) {
  return nullptr;
}

GCommand* GJobDriver::BuildWatermark(const OLWString& text, uint32_t handle, const GPoint& pageSize,
                                     const GRGBColor& color, const GMedia* pageMedia, int32_t charSet) {
  const auto found = watermarks_.find(handle);
  if (found == watermarks_.end() || text.Length() == 0) return nullptr;
  pipeline::WatermarkDescription description = found->second;
  const float angle = WatermarkAngle(description, pageSize);
  std::unique_ptr<GTextStringGraphic> watermark = WatermarkText(description, text, angle, charSet, color);
  if (!watermark) return nullptr;
  // Text too long for the page at its angle is drawn smaller, so that all of it shows.
  const GPoint room = pageMedia != nullptr && pageMedia->PrintableExtent().x > 0 && pageMedia->PrintableExtent().y > 0
                          ? pageMedia->PrintableExtent()
                          : pageSize;
  const double shrink = ShrinkToFit(watermark->TotalAdvance(), std::abs(description.height), angle, room);
  if (shrink < 1.0) {
    description.height = static_cast<int32_t>(description.height * shrink);
    watermark = WatermarkText(description, text, angle, charSet, color);
    if (!watermark) return nullptr;
  }
  // The text runs along its angle (the font's escapement is the angle), and the middle of
  // its letters stands at the paper's centre moved by the offsets: the baseline's middle
  // lies below that point, across the text's direction, by half a capital's height. The
  // page draws from its printable origin, so the paper's centre lies that much nearer.
  const GPoint origin = pageMedia != nullptr ? pageMedia->PrintableOrigin() : GPoint();
  const double radians = angle / kDegreesPerRadian;
  const double half = watermark->TotalAdvance() / 2.0;
  const double below = kLetterMiddle * std::abs(description.height);
  const double middleX = pageSize.x / 2.0 - origin.x + description.offsetX + below * std::sin(radians);
  const double middleY = pageSize.y / 2.0 - origin.y + description.offsetY + below * std::cos(radians);
  watermark->SetPosition(
      GPoint(ToShort(middleX - half * std::cos(radians)), ToShort(middleY + half * std::sin(radians))));
  watermark->MakeOwnedCopy();
  return watermark.release();
}

std::unique_ptr<GTextStringGraphic> GJobDriver::WatermarkText(const pipeline::WatermarkDescription& description,
                                                              const OLWString& text, float angle, int32_t charSet,
                                                              const GRGBColor& color) {
  GDownloadableFont* font = MakeWatermarkFont(description, angle, charSet);
  if (font == nullptr) return nullptr;
  const std::vector<uint16_t> units(text.Data(), text.Data() + text.Length());
  return std::make_unique<GTextStringGraphic>(new GDownloadableFontProxy(font, this), 16,
                                              std::span<const uint16_t>(units), nullptr, 0, GPoint(), nullptr,
                                              WatermarkState(color));
}
