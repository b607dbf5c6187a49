#pragma once

#include <cstdint>

class GPeripheral;
class GColorPaint;

// The model's way into the pipeline: attributes apply themselves to a peripheral
// through these functions instead of through the peripheral class, which is built on
// the model and stays above it. Each row names an attribute class and the peripheral
// operation that takes it; ApplyToPeripheral answers 0 without a peripheral.
#define Z410_PERIPHERAL_SETTERS(X)                          \
  X(GBrush, SetBrush)                                       \
  X(GCap, SetCap)                                           \
  X(GClipToPage, SetClipToPage)                             \
  X(GClipToPath, SetClipToPath)                             \
  X(GClipToRectangle, SetClipToRectangle)                   \
  X(GClipToSingleRectangle, SetClipToSingleRectangle)       \
  X(GColorMap, SetColorMap)                                 \
  X(GDashedPen, SetDashedPen)                               \
  X(GFillMode, SetFillMode)                                 \
  X(GHalftone, SetHalftone)                                 \
  X(GHalftoneEnhanced, SetHalftoneEnhanced)                 \
  X(GNeutralGrays, SetNeutralGrays)                         \
  X(GEdgeControl, SetEdgeControl)                           \
  X(GSRGBColor, SetSRGBColor)                               \
  X(GSRGBExtension, SetSRGBExtension)                       \
  X(GJoint, SetJoint)                                       \
  X(GMiterJoint, SetMiterJoint)                             \
  X(GNoBrush, SetNoBrush)                                   \
  X(GNoPen, SetNoPen)                                       \
  X(GPen, SetPen)                                           \
  X(GRasterOperation, SetRasterOperation)                   \
  X(GValueAttribute, SetValueAttribute)                     \
  X(GStringAttribute, SetStringAttribute)                   \
  X(GEnumAttribute, SetEnumAttribute)                       \
  X(GRangeAttribute, SetRangeAttribute)                     \
  X(GMedia, SetMedia)                                       \
  X(GTray, SetTray)                                         \
  X(GTransformAttribute, SetTransform)

#define Z410_DECLARE_ATTRIBUTE_CLASS(Attribute, Setter) class Attribute;
Z410_PERIPHERAL_SETTERS(Z410_DECLARE_ATTRIBUTE_CLASS)
#undef Z410_DECLARE_ATTRIBUTE_CLASS

namespace pipeline {

#define Z410_DECLARE_APPLY(Attribute, Setter) uint16_t ApplyToPeripheral(GPeripheral* peripheral, Attribute* attribute);
Z410_PERIPHERAL_SETTERS(Z410_DECLARE_APPLY)
#undef Z410_DECLARE_APPLY

// A colour paint sets the pen or brush colour of a page-description device; any other
// peripheral, or none, takes no colour and answers 0.
uint16_t ApplyPenColor(GPeripheral* peripheral, GColorPaint* paint);
uint16_t ApplyBrushColor(GPeripheral* peripheral, GColorPaint* paint);

}  // namespace pipeline
