// The graphic-state setters of the PostScript writer: pens, brushes, caps, joins, dashes,
// fill rule, clips, the page transform, and the pen and brush colours.

#include <algorithm>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GColor.h"
#include "model/colour/GColorMap.h"
#include "model/colour/GHalftone.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GCap.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToPath.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GDashedPen.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GJoint.h"
#include "model/graphics/GMiterJoint.h"
#include "model/graphics/GNoBrush.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPaint.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "writers/postscript/GPostScript.h"

namespace {

constexpr int32_t kGrayColorSpace = 0;
constexpr int32_t kRGBColorSpace = 1;

// Clamping comes before the narrowing, so an oversized dash length saturates instead of wrapping:
// 40000 becomes 32767, where a bare cast would give -25536.
int16_t Clamped16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

}  // namespace

// The paint does the work by calling back into this writer. A brush without a paint writes no
// colour or pattern, and the result of ApplyAsBrush is dropped in favour of the output's own
// status.
uint16_t GPostScript::SetBrush(GBrush* brush) {
  SetCoordinateMode(kDeviceSpace);
  brush->SetChanged(0);
  if (GPaint* paint = brush->Paint()) (void)paint->ApplyAsBrush(this);
  return OutputStatus();
}

uint16_t GPostScript::SetCap(GCap* cap) {
  SetCoordinateMode(kDeviceSpace);
  cap->SetChanged(0);
  // The numbers are PostScript's line-cap codes: 0 butt, 1 round, 2 projecting square. A style
  // outside the three cases leaves the cap in force as it is.
  switch (cap->Style()) {
    case kRoundCap: output_->SetLineCap(1); break;
    case kSquareCap: output_->SetLineCap(2); break;
    case kButtCap: output_->SetLineCap(0); break;
    default: break;
  }
  return OutputStatus();
}

uint16_t GPostScript::SetClipToPage(GClipToPage* clip) {
  SetCoordinateMode(kDeviceSpace);
  clip->SetChanged(0);
  output_->InitClip();
  return OutputStatus();
}

// The clip rule of the fill rule (1 for non-zero winding, 0 for even-odd, unchanged when
// unspecified) and the region: 1 outside, 0 inside otherwise.
int32_t GPostScript::ClipMode(const GClip& clip) {
  if (clip.FillRule() == kNonZeroWinding) output_->SetClipMode(1);
  if (clip.FillRule() == kEvenOdd) output_->SetClipMode(0);
  return clip.Region() == kExterior ? 1 : 0;
}

uint16_t GPostScript::SetClipToPath(GClipToPath* clip) {
  SetCoordinateMode(kDeviceSpace);
  clip->SetChanged(0);
  // The path is executed like a drawn one, so this flag has to be up before Execute and down again
  // before the method returns. Left up, it would make later paths count as clips too.
  SetPathIsClip(true);
  // ClipMode does more than compute the region: it also sends the clip rule, which therefore
  // reaches the output ahead of the clip itself.
  const int32_t region = ClipMode(*clip);
  if (GPathGraphic* path = clip->Path()) (void)path->Execute(this);
  output_->ClipToPath(region);
  SetPathIsClip(false);
  return OutputStatus();
}

uint16_t GPostScript::SetClipToRectangle(GClipToRectangle* clip) {
  SetCoordinateMode(kDeviceSpace);
  clip->SetChanged(0);
  const int32_t region = ClipMode(*clip);
  const uint32_t count = clip->RectCount();
  PSLIB& out = *output_;
  // One rectangle is clipped to directly. Several are gathered into a single path and clipped to
  // once, because a separate clip for each would leave only their intersection. With a count of
  // zero no clip is written, and the one in force stays.
  if (count == 1) {
    const GRect r = clip->RectAt(0);
    out.ClipToRectangle(r.left, r.top, r.right, r.bottom, region);
  } else if (count > 1) {
    // Starts from an empty path, so that nothing built earlier becomes part of the clip region.
    out.NewPath();
    for (uint32_t i = 0; i < count; ++i) {
      const GRect r = clip->RectAt(i);
      out.Rectangle(r.left, r.top, r.right, r.bottom, false);
    }
    out.ClipToPath(region);
  }
  return OutputStatus();
}

uint16_t GPostScript::SetClipToSingleRectangle(GClipToSingleRectangle* clip) {
  SetCoordinateMode(kDeviceSpace);
  clip->SetChanged(0);
  const int32_t region = ClipMode(*clip);
  const GRect r = clip->Rect();
  output_->ClipToRectangle(r.left, r.top, r.right, r.bottom, region);
  return OutputStatus();
}

// The page setup's colour-control strings carry the colour map and the halftone.
uint16_t GPostScript::SetColorMap(GColorMap* map) {
  SetCoordinateMode(kDeviceSpace);
  map->SetChanged(0);
  return OutputStatus();
}

uint16_t GPostScript::SetHalftone(GHalftone* halftone) {
  SetCoordinateMode(kDeviceSpace);
  halftone->SetChanged(0);
  return OutputStatus();
}

uint16_t GPostScript::SetDashedPen(GDashedPen* pen) {
  SetCoordinateMode(kDeviceSpace);
  pen->SetChanged(0);
  // The lengths are copied because the output takes 16-bit values. The vector has one element per
  // dash, so the count sent with it always matches the data.
  std::vector<int16_t> dashes(pen->DashCount());
  for (uint32_t i = 0; i < pen->DashCount(); ++i) dashes[i] = Clamped16(pen->DashArray()[i]);
  output_->SetDash(dashes.data(), static_cast<uint32_t>(dashes.size()));
  output_->SetLineWidth(pen->Width());
  if (GPaint* paint = pen->Paint()) (void)paint->ApplyAsPen(this);
  return OutputStatus();
}

uint16_t GPostScript::SetPen(GPen* pen) {
  SetCoordinateMode(kDeviceSpace);
  pen->SetChanged(0);
  // Ends the dash pattern a previous dashed pen may have set; without it a plain pen would go on
  // drawing dashes.
  output_->SetSolidLine();
  output_->SetLineWidth(pen->Width());
  if (GPaint* paint = pen->Paint()) (void)paint->ApplyAsPen(this);
  return OutputStatus();
}

uint16_t GPostScript::SetFillMode(GFillMode* mode) {
  SetCoordinateMode(kDeviceSpace);
  mode->SetChanged(0);
  // The attribute numbers its rules the other way round from the output: rule 0 sends 1 and rule 1
  // sends 0. Another value sends nothing and keeps the current mode.
  if (mode->Rule() == 0) output_->SetFillMode(1);
  if (mode->Rule() == 1) output_->SetFillMode(0);
  return OutputStatus();
}

uint16_t GPostScript::SetJoint(GJoint* joint) {
  SetCoordinateMode(kDeviceSpace);
  joint->SetChanged(0);
  // Styles 0 to 3 pass through unchanged; a value outside that range leaves the join in force.
  if (joint->Style() >= 0 && joint->Style() <= 3) output_->SetLineJoin(joint->Style());
  return OutputStatus();
}

uint16_t GPostScript::SetMiterJoint(GMiterJoint* joint) {
  SetCoordinateMode(kDeviceSpace);
  joint->SetChanged(0);
  // The limit is brought into range first because converting an out-of-range float to a 16-bit
  // integer is undefined. 70000 becomes 65535, a negative limit becomes 0, and 10.5 loses its
  // fraction and is sent as 10.
  const float limit = std::clamp(joint->MiterLimit(), 0.0f, 65535.0f);
  output_->SetMiterLimit(static_cast<uint16_t>(limit));
  // Join 0 is PostScript's miter join, the only one the miter limit applies to, so the two are set
  // together.
  output_->SetLineJoin(0);
  return OutputStatus();
}

uint16_t GPostScript::SetNoBrush(GNoBrush* brush) {
  SetCoordinateMode(kDeviceSpace);
  brush->SetChanged(0);
  output_->SetNullBrush();
  return OutputStatus();
}

uint16_t GPostScript::SetNoPen(GNoPen* pen) {
  SetCoordinateMode(kDeviceSpace);
  pen->SetChanged(0);
  output_->SetNullPen();
  return OutputStatus();
}

uint16_t GPostScript::SetValueAttribute(GValueAttribute* attribute) {
  attribute->SetChanged(0);
  // The value is kept only as a flag, so 5 is stored as 1. Other ids just have their changed mark
  // cleared, and nothing is written to the output in either case.
  if (attribute->Id() == attr::kPSItem601) item601_ = attribute->Value() != 0 ? 1 : 0;
  return OutputStatus();
}

uint16_t GPostScript::SetStringAttribute(GStringAttribute* attribute) {
  SetCoordinateMode(kDeviceSpace);
  attribute->SetChanged(0);
  return OutputStatus();
}

uint16_t GPostScript::SetEnumAttribute(GEnumAttribute* attribute) {
  SetCoordinateMode(kDeviceSpace);
  attribute->ClearAllChanged();
  return OutputStatus();
}

uint16_t GPostScript::SetRangeAttribute(GRangeAttribute* attribute) {
  SetCoordinateMode(kDeviceSpace);
  attribute->SetChanged(0);
  return OutputStatus();
}

uint16_t GPostScript::SetTransform(GTransformAttribute* transform) {
  transform->SetChanged(0);
  // Outside a page the changed mark is cleared but nothing is written, not even a change of
  // coordinate mode.
  if (!IsInPage()) return OutputStatus();
  SetCoordinateMode(kDeviceSpace);
  GPoint translation;
  transform->Translation(translation);
  GTransformAttribute::ScalePair scale;
  transform->Scale(scale);
  PSLIB& out = *output_;
  out.SetPageTransform();
  // The order matters because each PostScript transform acts within the one before it. With a
  // translation of 100 and a scale of 2, x = 10 lands at 100 + 2 * 10 = 120; scaling first would
  // put it at 2 * (100 + 10) = 220.
  out.Translate(translation.x, translation.y);
  // The angle's sign is reversed for the output: 90 is sent as -90.
  out.Rotate(-static_cast<float>(transform->Angle()));
  out.Scale(scale.first, scale.second);
  return OutputStatus();
}

uint16_t GPostScript::SetSourceColor(GColorPaint* paint, bool pen) {
  // A missing paint or a paint without a colour is no error: rgb then keeps its
  // default-constructed value and is sent like any other colour.
  GColor* color = paint == nullptr ? nullptr : paint->Color();
  GRGBColor rgb;
  if (color != nullptr) color->ToRGB(rgb);
  PSLIB& out = *output_;
  if (colourOutput_ != 0) {
    out.SetColorSpace(kRGBColorSpace);
    if (pen) out.SetRGBPen(rgb.Red(), rgb.Green(), rgb.Blue());
    else out.SetRGBBrush(rgb.Red(), rgb.Green(), rgb.Blue());
    return OutputStatus();
  }
  const pipeline::JobDriver* driver = GetJobDriver();
  // The job's own gray conversion is preferred, with the fixed one as fallback when there is no
  // driver. SetGrayPalette chooses the same way, so a colour gets the same gray in a line or fill
  // as in an indexed image.
  const GrayConversion gray = driver != nullptr ? driver->GetGrayConversion() : &GrayFromRGBFixed;
  const uint8_t level = gray(rgb.Red(), rgb.Green(), rgb.Blue());
  out.SetColorSpace(pen ? kRGBColorSpace : kGrayColorSpace);
  if (pen) out.SetGrayPen(level);
  else out.SetGrayBrush(level);
  return OutputStatus();
}

uint16_t GPostScript::SetPenColor(GColorPaint* paint) { return SetSourceColor(paint, true); }
uint16_t GPostScript::SetBrushColor(GColorPaint* paint) { return SetSourceColor(paint, false); }

uint16_t GPostScript::SetPenPaint(GPaint* paint) {
  // DefinePattern answers non-zero only when the pattern has been written. Otherwise the null pen
  // is chosen, so that lines are not drawn with whatever pen was set before.
  if (DefinePattern(paint, kPenPattern) != 0) output_->SetPatternPen(kPenPattern);
  else output_->SetNullPen();
  return OutputStatus();
}

uint16_t GPostScript::SetBrushPaint(GPaint* paint) {
  // As for the pen, a paint that yields no pattern selects the null brush rather than leaving the
  // previous fill active.
  if (DefinePattern(paint, kBrushPattern) != 0) output_->SetPatternBrush();
  else output_->SetNullBrush();
  return OutputStatus();
}
