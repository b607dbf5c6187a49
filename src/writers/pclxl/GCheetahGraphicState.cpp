// The graphic-state setters of the PCL XL writer: pens, brushes, caps, joins, dashes,
// fill rule, clips, raster operation, page transform, colour map and halftone.

#include <algorithm>
#include <vector>

#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GColor.h"
#include "model/colour/GColorMap.h"
#include "model/colour/GHalftone.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GrayConversion.h"
#include "model/core/GCountedPtr.h"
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
#include "model/graphics/GRasterOperation.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "writers/GPatternPaint.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/XLOperators.h"
#include "writers/pclxl/XLVendorUnique.h"

namespace {

constexpr uint8_t kXLGrayColorSpace = 1;
constexpr uint8_t kXLRGBColorSpace = 2;
constexpr int16_t kPaintPatternId = 1;
constexpr uint8_t kClipOutside = 1;

// Operands here are unsigned 16-bit, so values are clamped before the cast: -3 becomes 0 and 70000
// becomes 65535, where a bare cast would wrap them to 65533 and 4464.
uint16_t NonNegative(int32_t value) { return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, 0xFFFF)); }

XLBox<int16_t> ClipBox(const GRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// A colour attribute's setting as the printer knows it, through the model's value maps.
uint8_t DeviceValue(const GColorAttribute& attribute, MPersistentObject* attributes) {
  const GCountedPtr tree(attributes);
  return static_cast<uint8_t>(attribute.MapToDevice(tree));
}

}  // namespace

// The writer hands itself to the paint, which decides what is written as the brush source. A brush
// without a paint writes nothing, so the source set before it stays in force.
uint16_t GCheetah::SetBrush(GBrush* brush) {
  brush->SetChanged(0);
  if (GPaint* paint = brush->Paint()) (void)paint->ApplyAsBrush(this);
  return OutputStatus();
}

uint16_t GCheetah::SetCap(GCap* cap) {
  cap->SetChanged(0);
  switch (cap->Style()) {
    case kRoundCap: XLSetLineCap(stream_.get(), 1); break;
    case kSquareCap: XLSetLineCap(stream_.get(), 2); break;
    case kButtCap: XLSetLineCap(stream_.get(), 0); break;
    // An unlisted style writes no operator, and the printer keeps the cap it had.
    default: break;
  }
  return OutputStatus();
}

uint16_t GCheetah::SetClipToPage(GClipToPage* clip) {
  clip->SetChanged(0);
  XLSetClipToPage(stream_.get());
  return OutputStatus();
}

// The clip mode of the fill rule (even-odd 1, non-zero winding 0, none when unspecified)
// and the clip region: outside 1, inside otherwise.
uint8_t GCheetah::ClipRegionAndMode(const GClip& clip) {
  // The model and the printer number the two rules the opposite way round, so the value cannot be
  // passed through. The mode is written here as a side effect, while the region is handed back for
  // the caller to put into its own clip operator.
  if (clip.FillRule() == 0) XLSetClipMode(stream_.get(), 1);
  if (clip.FillRule() == 1) XLSetClipMode(stream_.get(), 0);
  return clip.Region() == kClipOutside ? 1 : 0;
}

uint16_t GCheetah::SetClipToPath(GClipToPath* clip) {
  clip->SetChanged(0);
  // The path is executed on this same writer, so the flag marks it as an outline for clipping
  // while it runs. It has to be cleared again before returning, or later paths would be taken for
  // clips too.
  SetPathIsClip(true);
  const uint8_t region = ClipRegionAndMode(*clip);
  if (GPathGraphic* path = clip->Path()) (void)path->Execute(this);
  // The operator turns the printer's current path into the clip, so it has to follow the execution
  // of the path.
  XLSetClipReplace(stream_.get(), region);
  SetPathIsClip(false);
  return OutputStatus();
}

uint16_t GCheetah::SetClipToRectangle(GClipToRectangle* clip) {
  clip->SetChanged(0);
  const uint8_t region = ClipRegionAndMode(*clip);
  const uint32_t count = clip->RectCount();
  // One rectangle has an operator of its own and needs no path. With no rectangles neither branch
  // runs, and the clip area already set stays.
  if (count == 1) {
    XLSetClipRectangle(stream_.get(), ClipBox(clip->RectAt(0)), region);
  } else if (count > 1) {
    // Starting a new path keeps segments left from earlier drawing out of the clip. The rectangles
    // then form one path, so the clip mode written above decides about overlaps: under even-odd,
    // an area covered by two of them counts as outside.
    XLNewPath(stream_.get());
    for (uint32_t i = 0; i < count; ++i) XLRectanglePath(stream_.get(), ClipBox(clip->RectAt(i)));
    XLSetClipReplace(stream_.get(), region);
  }
  return OutputStatus();
}

uint16_t GCheetah::SetClipToSingleRectangle(GClipToSingleRectangle* clip) {
  clip->SetChanged(0);
  const uint8_t region = ClipRegionAndMode(*clip);
  XLSetClipRectangle(stream_.get(), ClipBox(clip->Rect()), region);
  return OutputStatus();
}

uint16_t GCheetah::SetColorMap(GColorMap* map) {
  map->SetChanged(0);
  // The setting is mapped against the writer's current attributes, so the number sent can depend
  // on that tree as well as on the colour map itself.
  XLVendorUniqueWord(stream_.get(), DeviceValue(*map, GetAttributes()), 0);
  return OutputStatus();
}

uint16_t GCheetah::SetHalftone(GHalftone* halftone) {
  halftone->SetChanged(0);
  XLVendorUniqueWord2(stream_.get(), DeviceValue(*halftone, GetAttributes()), 0);
  return OutputStatus();
}

uint16_t GCheetah::SetDashedPen(GDashedPen* pen) {
  pen->SetChanged(0);
  std::vector<uint16_t> dashes(pen->DashCount());
  for (uint32_t i = 0; i < pen->DashCount(); ++i) dashes[i] = NonNegative(pen->DashArray()[i]);
  // The dash pattern stays in the printer until another replaces it, which is why SetPen writes a
  // solid line explicitly. Lengths and offset are clamped like the width, so a negative dash goes
  // out as 0.
  XLSetLineDash(stream_.get(), dashes.data(), static_cast<uint32_t>(dashes.size()), NonNegative(pen->DashOffset()));
  XLSetPenWidth(stream_.get(), NonNegative(pen->Width()));
  if (GPaint* paint = pen->Paint()) (void)paint->ApplyAsPen(this);
  return OutputStatus();
}

uint16_t GCheetah::SetFillMode(GFillMode* mode) {
  mode->SetChanged(0);
  // The rule is swapped as in ClipRegionAndMode: 0 goes out as 1 and 1 as 0. Another value leaves
  // the printer's fill mode alone.
  if (mode->Rule() == 0) XLSetFillMode(stream_.get(), 1);
  if (mode->Rule() == 1) XLSetFillMode(stream_.get(), 0);
  return OutputStatus();
}

uint16_t GCheetah::SetJoint(GJoint* joint) {
  joint->SetChanged(0);
  // Styles 0 to 3 go out unchanged. The range check also keeps the cast to a byte from turning a
  // stray number, such as 256, into a valid style.
  if (joint->Style() >= 0 && joint->Style() <= 3) XLSetLineJoin(stream_.get(), static_cast<uint8_t>(joint->Style()));
  return OutputStatus();
}

uint16_t GCheetah::SetMiterJoint(GMiterJoint* joint) {
  joint->SetChanged(0);
  // Converting a float outside the target range to an integer is undefined in C++, hence the clamp
  // before the cast. The fraction is dropped: 10.7 is sent as 10.
  const float limit = std::clamp(joint->MiterLimit(), 0.0f, 65535.0f);
  XLSetMiterLimit(stream_.get(), static_cast<uint16_t>(limit));
  // The limit alone does not select a miter join, so join style 0 is sent with it.
  XLSetLineJoin(stream_.get(), 0);
  return OutputStatus();
}

uint16_t GCheetah::SetNoBrush(GNoBrush* brush) {
  brush->SetChanged(0);
  // The kind is kept in step with the source sent to the printer. SetSourceColor and
  // SetSourcePattern record theirs in the same field.
  brushKind_ = kNoSource;
  XLSetBrushSourceNull(stream_.get());
  return OutputStatus();
}

uint16_t GCheetah::SetNoPen(GNoPen* pen) {
  pen->SetChanged(0);
  penKind_ = kNoSource;
  XLSetPenSourceNull(stream_.get());
  return OutputStatus();
}

uint16_t GCheetah::SetPen(GPen* pen) {
  pen->SetChanged(0);
  // Undoes the dashes a GDashedPen may have left; without this a plain pen would go on drawing
  // dashed.
  XLSetLineDashSolid(stream_.get());
  XLSetPenWidth(stream_.get(), NonNegative(pen->Width()));
  if (GPaint* paint = pen->Paint()) (void)paint->ApplyAsPen(this);
  return OutputStatus();
}

uint16_t GCheetah::SetRasterOperation(GRasterOperation* operation) {
  operation->SetChanged(0);
  // The printer gets the low byte of the code, but the range test for transparent codes below
  // looks at the whole code.
  const auto rop = static_cast<uint8_t>(operation->Code() & 0xFF);
  switch (operation->CodeKind()) {
    case 0:
      // This kind changes the operation alone; transparent_ and both transparency modes keep their
      // last setting.
      XLSetROP(stream_.get(), rop);
      break;
    case 1: {
      const bool transparent = operation->Code() >= GRasterOperation::kTransparentCodesFirst &&
                               operation->Code() <= GRasterOperation::kTransparentCodesLast;
      // Both modes are written for opaque codes too, since 0 has to undo what an earlier
      // transparent code set. The member keeps the same state for the writer's own use.
      transparent_ = transparent ? 1 : 0;
      XLSetPatternTxMode(stream_.get(), transparent ? 1 : 0);
      XLSetSourceTxMode(stream_.get(), transparent ? 1 : 0);
      XLSetROP(stream_.get(), rop);
      break;
    }
    default:
      break;
  }
  return OutputStatus();
}

// Value, string, enumeration and range attributes produce no printer operator in this writer.
// Clearing their change marks is all that is done to count them as handled.
uint16_t GCheetah::SetValueAttribute(GValueAttribute* attribute) {
  attribute->SetChanged(0);
  return OutputStatus();
}

uint16_t GCheetah::SetStringAttribute(GStringAttribute* attribute) {
  attribute->SetChanged(0);
  return OutputStatus();
}

uint16_t GCheetah::SetEnumAttribute(GEnumAttribute* attribute) {
  attribute->ClearAllChanged();
  return OutputStatus();
}

uint16_t GCheetah::SetRangeAttribute(GRangeAttribute* attribute) {
  attribute->SetChanged(0);
  return OutputStatus();
}

uint16_t GCheetah::SetTransform(GTransformAttribute* transform) {
  transform->SetChanged(0);
  // The page operators below belong inside a page, so outside one the stream is left untouched.
  if (!IsInPage()) return OutputStatus();
  GPoint translation;
  transform->Translation(translation);
  GTransformAttribute::ScalePair scale;
  transform->Scale(scale);
  // Origin, rotation and scale each build on the current matrix, so it is reset first; otherwise
  // two transforms of scale 2 would add up to 4. The origin goes before rotation and scale, so the
  // translation is not itself turned or scaled.
  XLSetPageDefaultCTM(stream_.get());
  XLSetPageOrigin(stream_.get(), XLXY<int16_t>{translation.x, translation.y});
  XLSetPageRotation(stream_.get(), transform->Angle());
  XLSetPageScale(stream_.get(), XLXY<float>{scale.first, scale.second});
  return OutputStatus();
}

// Pens and brushes share this path and differ in the recorded kind and the source operator. With
// no paint or no colour, the default value of GRGBColor is sent.
uint16_t GCheetah::SetSourceColor(GColorPaint* paint, bool pen) {
  (pen ? penKind_ : brushKind_) = kSolidSource;
  GColor* color = paint == nullptr ? nullptr : paint->Color();
  GRGBColor rgb;
  if (color != nullptr) color->ToRGB(rgb);
  XLStream* s = stream_.get();
  if (colourOutput_ != 0) {
    const uint8_t bytes[3] = {rgb.Red(), rgb.Green(), rgb.Blue()};
    // The colour space goes first because the printer reads the source's components in the space
    // then in force: three bytes for RGB, one for gray.
    XLSetColorSpace(s, kXLRGBColorSpace);
    if (pen) XLSetPenSourceRGB(s, bytes);
    else XLSetBrushSourceRGB(s, bytes);
  } else {
    const uint8_t gray = model::SelectedGrayConversion()(rgb.Red(), rgb.Green(), rgb.Blue());
    XLSetColorSpace(s, kXLGrayColorSpace);
    if (pen) XLSetPenSourceGray(s, gray);
    else XLSetBrushSourceGray(s, gray);
  }
  return OutputStatus();
}

// A pattern paint becomes raster pattern 1, which replaces the one before; a paint that
// cannot be defined leaves the null source.
uint16_t GCheetah::SetSourcePattern(GPaint* paint, bool pen) {
  // A paint of another class gives null here and counts as a scaled pattern; DefinePattern makes
  // the same cast and then returns 0, which leads to the null source.
  auto* pattern = dynamic_cast<GPatternPaint*>(paint);
  (pen ? penKind_ : brushKind_) = pattern != nullptr && pattern->KeepsCellSize() != 0 ? kFixedPattern : kScaledPattern;
  XLStream* s = stream_.get();
  // The pattern has to be in the printer before a source operator can name its id, so the
  // definition is written first.
  if (DefinePattern(paint, kPaintPatternId) != 0) {
    if (pen) XLSetPenSourcePattern(s, kPaintPatternId);
    else XLSetBrushSourcePattern(s, kPaintPatternId);
  } else if (pen) {
    XLSetPenSourceNull(s);
  } else {
    XLSetBrushSourceNull(s);
  }
  return OutputStatus();
}

uint16_t GCheetah::SetPenColor(GColorPaint* paint) { return SetSourceColor(paint, true); }
uint16_t GCheetah::SetBrushColor(GColorPaint* paint) { return SetSourceColor(paint, false); }
uint16_t GCheetah::SetPenPaint(GPaint* paint) { return SetSourcePattern(paint, true); }
uint16_t GCheetah::SetBrushPaint(GPaint* paint) { return SetSourcePattern(paint, false); }
