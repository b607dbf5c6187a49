#include "writers/pclxl/XLOperators.h"

#include <algorithm>
#include <limits>

#include "writers/pclxl/XLTables.h"

using namespace xl;

namespace {

// One attribute: its tagged value, then its id.
template <class T>
void A(XLStream* s, T value, uint8_t id) {
  XLWriteScalar(s, value);
  XLWriteAttribute(s, id);
}
template <class T>
void AXY(XLStream* s, XLXY<T> value, uint8_t id) {
  XLWriteXY(s, value.x, value.y);
  XLWriteAttribute(s, id);
}
template <class T>
void ABox(XLStream* s, XLBox<T> box, uint8_t id) {
  XLWriteBox(s, box.x1, box.y1, box.x2, box.y2);
  XLWriteAttribute(s, id);
}
template <class T>
void AArray(XLStream* s, const T* values, uint32_t count, uint8_t id) {
  XLWriteArray(s, values, count);
  XLWriteAttribute(s, id);
}

void Emit(XLStream* s, uint8_t op) { XLWriteOperator(s, op); }

void Bytes(XLStream* s, uint8_t op, const uint8_t* data, uint32_t length, uint8_t id) {
  AArray(s, data, length, id);
  Emit(s, op);
}

void ByObject(XLStream* s, uint8_t op, uint8_t text, uint8_t vector, uint8_t raster) {
  A(s, text, kTextObjects);
  A(s, vector, kVectorObjects);
  A(s, raster, kRasterObjects);
  Emit(s, op);
}

template <class T>
void One(XLStream* s, uint8_t op, T value, uint8_t id) {
  A(s, value, id);
  Emit(s, op);
}

template <class T>
bool Fits16(XLStream* s, T value) {
  if (value <= std::numeric_limits<uint16_t>::max()) return true;
  XLRecordError(s, kXLValueOutOfRange);
  return false;
}

// Shared by SetBrushSource and SetPenSource.
struct SourceOps {
  uint8_t op;
  uint8_t nullId;
};
constexpr SourceOps kBrush{kSetBrushSource, kNullBrush};
constexpr SourceOps kPen{kSetPenSource, kNullPen};

template <class T>
void SourceGray(XLStream* s, SourceOps ops, T level) { One(s, ops.op, level, kGrayLevel); }
void SourceNull(XLStream* s, SourceOps ops) { One(s, ops.op, uint8_t{0}, ops.nullId); }
void SourcePattern(XLStream* s, SourceOps ops, int16_t id) { One(s, ops.op, id, kPatternSelectID); }
void SourcePattern(XLStream* s, SourceOps ops, XLXY<uint16_t> size, int16_t id) {
  AXY(s, size, kNewDestinationSize);
  One(s, ops.op, id, kPatternSelectID);
}
template <class T>
void SourceRGB(XLStream* s, SourceOps ops, const T rgb[3]) {
  AArray(s, rgb, 3, kRGBColor);
  Emit(s, ops.op);
}
void SourcePrimary(XLStream* s, SourceOps ops, uint8_t depth, const uint8_t* data, uint32_t count) {
  A(s, depth, kPrimaryDepth);
  Bytes(s, ops.op, data, count, kPrimaryArray);
}

template <class C>
void BoxStartEnd(XLStream* s, uint8_t op, XLBox<C> box, XLXY<C> start, XLXY<C> end) {
  ABox(s, box, kBoundingBox);
  AXY(s, start, kStartPoint);
  AXY(s, end, kEndPoint);
  Emit(s, op);
}

template <class C>
void ThreePoints(XLStream* s, uint8_t op, XLXY<C> control1, XLXY<C> control2, XLXY<C> end) {
  AXY(s, control1, kControlPoint1);
  AXY(s, control2, kControlPoint2);
  AXY(s, end, kEndPoint);
  Emit(s, op);
}

void PointRun(XLStream* s, uint8_t op, uint16_t count, uint8_t type) {
  A(s, count, kNumberOfPoints);
  One(s, op, type, kPointType);
}

bool AllBytes(const int16_t* values, uint32_t count) {
  return std::all_of(values, values + count, [](int16_t v) { return v >= 0 && v <= 255; });
}

void Spacing(XLStream* s, const int16_t* values, uint32_t count, uint8_t id, bool allowBytes) {
  if (allowBytes && AllBytes(values, count)) XLWriteSInt16AsUByteArray(s, values, count);
  else XLWriteArray(s, values, count);
  XLWriteAttribute(s, id);
}

template <class T>
void TextForm(XLStream* s, uint8_t op, const T* text, uint32_t count, const int16_t* x, const int16_t* y) {
  AArray(s, text, count, kTextData);
  const bool both = x != nullptr && y != nullptr;
  if (x != nullptr) Spacing(s, x, count, kXSpacingData, !both);
  if (y != nullptr) Spacing(s, y, count, kYSpacingData, !both);
  Emit(s, op);
}

void ImageLines(XLStream* s, uint8_t op, uint16_t start, uint16_t height, uint8_t mode) {
  A(s, start, kStartLine);
  A(s, height, kBlockHeight);
  One(s, op, mode, kCompressMode);
}
void ImageLines32(XLStream* s, uint8_t op, uint32_t start, uint32_t height, uint8_t mode) {
  A(s, start, kStartLine);
  A(s, height, kBlockHeight);
  One(s, op, mode, kCompressMode);
}

void ImageHeader16(XLStream* s, const XLImageHeader& h) {
  if (!Fits16(s, h.sourceWidth) || !Fits16(s, h.sourceHeight) || !Fits16(s, h.destinationSize.x) ||
      !Fits16(s, h.destinationSize.y))
    return;
  A(s, h.colorMapping, kColorMapping);
  A(s, h.colorDepth, kColorDepth);
  A(s, static_cast<uint16_t>(h.sourceWidth), kSourceWidth);
  A(s, static_cast<uint16_t>(h.sourceHeight), kSourceHeight);
  AXY(s, XLXY<uint16_t>{static_cast<uint16_t>(h.destinationSize.x), static_cast<uint16_t>(h.destinationSize.y)},
      kDestinationSize);
}

void ImageHeader32(XLStream* s, const XLImageHeader& h, bool destination32) {
  A(s, h.colorMapping, kColorMapping);
  A(s, h.colorDepth, kColorDepth);
  A(s, h.sourceWidth, kSourceWidth);
  A(s, h.sourceHeight, kSourceHeight);
  if (destination32) {
    AXY(s, h.destinationSize, kDestinationSize);
  } else if (Fits16(s, h.destinationSize.x) && Fits16(s, h.destinationSize.y)) {
    AXY(s, XLXY<uint16_t>{static_cast<uint16_t>(h.destinationSize.x), static_cast<uint16_t>(h.destinationSize.y)},
        kDestinationSize);
  }
}

}  // namespace

void XLBeginSession(XLStream* s, XLXY<uint16_t> units, uint8_t measure, uint8_t errorReport) {
  AXY(s, units, kUnitsPerMeasure);
  A(s, measure, kMeasure);
  One(s, kBeginSession, errorReport, kErrorReport);
}
void XLBeginSession(XLStream* s, XLXY<uint16_t> units, uint8_t measure) {
  AXY(s, units, kUnitsPerMeasure);
  One(s, kBeginSession, measure, kMeasure);
}
void XLEndSession(XLStream* s) { Emit(s, kEndSession); }

void XLBeginPage(XLStream* s, uint8_t orientation, uint8_t mediaSize) {
  A(s, orientation, kOrientation);
  One(s, kBeginPage, mediaSize, kMediaSize);
}
void XLBeginPageSource(XLStream* s, uint8_t orientation, uint8_t mediaSize, uint8_t source) {
  A(s, orientation, kOrientation);
  A(s, mediaSize, kMediaSize);
  One(s, kBeginPage, source, kMediaSource);
}
void XLBeginPageTypeSource(XLStream* s, uint8_t orientation, uint8_t mediaSize, const uint8_t* type,
                           uint32_t typeLength, uint8_t source) {
  A(s, orientation, kOrientation);
  A(s, mediaSize, kMediaSize);
  AArray(s, type, typeLength, kMediaType);
  One(s, kBeginPage, source, kMediaSource);
}
void XLBeginPageCustom(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units) {
  A(s, orientation, kOrientation);
  AXY(s, size, kCustomMediaSize);
  One(s, kBeginPage, units, kCustomMediaSizeUnits);
}
void XLBeginPageCustomSource(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units, uint8_t source) {
  A(s, orientation, kOrientation);
  AXY(s, size, kCustomMediaSize);
  A(s, units, kCustomMediaSizeUnits);
  One(s, kBeginPage, source, kMediaSource);
}
void XLBeginPageCustomTypeSource(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units,
                                 const uint8_t* type, uint32_t typeLength, uint8_t source) {
  A(s, orientation, kOrientation);
  AXY(s, size, kCustomMediaSize);
  A(s, units, kCustomMediaSizeUnits);
  AArray(s, type, typeLength, kMediaType);
  One(s, kBeginPage, source, kMediaSource);
}
void XLEndPage(XLStream* s, uint16_t copies) { One(s, kEndPage, copies, kPageCopies); }
void XLEndPage(XLStream* s) { Emit(s, kEndPage); }
void XLEndPageSource(XLStream* s, uint16_t copies, uint8_t source) {
  A(s, copies, kPageCopies);
  One(s, kEndPage, source, kMediaSource);
}
void XLEndPageSourceOnly(XLStream* s, uint8_t source) { One(s, kEndPage, source, kMediaSource); }
void XLComment(XLStream* s, const uint8_t* data, uint32_t length) { Bytes(s, kComment, data, length, kCommentData); }
void XLEchoComment(XLStream* s, const uint8_t* data, uint32_t length) {
  Bytes(s, kEchoComment, data, length, kCommentData);
}
void XLQuery(XLStream* s, const uint8_t* key, uint32_t length) { Bytes(s, kQuery, key, length, kQueryKey); }
void XLOpenDataSource(XLStream* s, uint8_t sourceType, uint8_t dataOrg) {
  A(s, sourceType, kSourceType);
  One(s, kOpenDataSource, dataOrg, kDataOrg);
}
void XLOpenDataSource(XLStream* s, uint8_t sourceType) { One(s, kOpenDataSource, sourceType, kSourceType); }
void XLCloseDataSource(XLStream* s) { Emit(s, kCloseDataSource); }
void XLPassThrough(XLStream* s, const uint8_t* data, uint32_t length) {
  Emit(s, kPassThrough);
  XLWriteEmbeddedBytes(s, data, length);
}

void XLBeginFontHeader(XLStream* s, const uint8_t* name, uint32_t nameLength, uint8_t format) {
  AArray(s, name, nameLength, kFontName);
  One(s, kBeginFontHeader, format, kFontFormat);
}
void XLReadFontHeader(XLStream* s, uint16_t length) { One(s, kReadFontHeader, length, kFontHeaderLength); }
void XLEndFontHeader(XLStream* s) { Emit(s, kEndFontHeader); }
void XLBeginChar(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, kBeginChar, name, nameLength, kFontName);
}
void XLReadChar(XLStream* s, uint16_t code, uint32_t dataSize) {
  A(s, code, kCharCode);
  One(s, kReadChar, dataSize, kCharDataSize);
}
void XLEndChar(XLStream* s) { Emit(s, kEndChar); }
void XLRemoveFont(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, kRemoveFont, name, nameLength, kFontName);
}
void XLSetCharAttributes(XLStream* s, uint8_t mode) { One(s, kSetCharAttributes, mode, kWritingMode); }
void XLSetFont(XLStream* s, const uint8_t* name, uint32_t nameLength, float size, uint16_t symbolSet) {
  AArray(s, name, nameLength, kFontName);
  A(s, size, kCharSize);
  One(s, kSetFont, symbolSet, kSymbolSet);
}
void XLSetFontByString(XLStream* s, const uint8_t* selection, uint32_t length) {
  Bytes(s, kSetFont, selection, length, kPCLSelectFont);
}
void XLSetCharAngle(XLStream* s, float angle) { One(s, kSetCharAngle, angle, kCharAngle); }
void XLSetCharAngle(XLStream* s, int16_t angle) { One(s, kSetCharAngle, angle, kCharAngle); }
void XLSetCharScale(XLStream* s, XLXY<float> scale) {
  AXY(s, scale, kCharScale);
  Emit(s, kSetCharScale);
}
void XLSetCharShear(XLStream* s, XLXY<float> shear) {
  AXY(s, shear, kCharShear);
  Emit(s, kSetCharShear);
}
void XLSetCharShear(XLStream* s, XLXY<int16_t> shear) {
  AXY(s, shear, kCharShear);
  Emit(s, kSetCharShear);
}
void XLSetCharBoldValue(XLStream* s, float bold) { One(s, kSetCharBoldValue, bold, kCharBoldValue); }
void XLSetCharSubMode(XLStream* s, const uint8_t* modes, uint32_t count) {
  Bytes(s, kSetCharSubMode, modes, count, kCharSubModeArray);
}

void XLBeginStream(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, kBeginStream, name, nameLength, kStreamName);
}
void XLReadStream(XLStream* s, uint32_t length) { One(s, kReadStream, length, kStreamDataLength); }
void XLEndStream(XLStream* s) { Emit(s, kEndStream); }
void XLExecStream(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, kExecStream, name, nameLength, kStreamName);
}
void XLRemoveStream(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, kRemoveStream, name, nameLength, kStreamName);
}

void XLPopGS(XLStream* s) { Emit(s, kPopGS); }
void XLPushGS(XLStream* s) { Emit(s, kPushGS); }
void XLSetColorTreatment(XLStream* s, uint8_t treatment) { One(s, kSetColorTreatment, treatment, kColorTreatment); }
void XLSetColorTreatmentByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, kSetColorTreatment, text, vector, raster);
}
void XLSetClipReplace(XLStream* s, uint8_t region) { One(s, kSetClipReplace, region, kClipRegion); }
void XLSetClipIntersect(XLStream* s, uint8_t region) { One(s, kSetClipIntersect, region, kClipRegion); }
template <class C>
void XLSetClipRectangle(XLStream* s, XLBox<C> box, uint8_t region) {
  ABox(s, box, kBoundingBox);
  One(s, kSetClipRectangle, region, kClipRegion);
}
void XLSetClipToPage(XLStream* s) { Emit(s, kSetClipToPage); }
void XLSetClipMode(XLStream* s, uint8_t mode) { One(s, kSetClipMode, mode, kClipMode); }
void XLSetPathToClip(XLStream* s) { Emit(s, kSetPathToClip); }
void XLSetColorSpace(XLStream* s, uint8_t space) { One(s, kSetColorSpace, space, kColorSpace); }
void XLSetColorSpacePalette(XLStream* s, uint8_t space, uint8_t depth, const uint8_t* palette, uint32_t length) {
  A(s, space, kColorSpace);
  A(s, depth, kPaletteDepth);
  Bytes(s, kSetColorSpace, palette, length, kPaletteData);
}
void XLSetColorSpaceColorimetric(XLStream* s, uint8_t kind, const float gamma[6], const float whitePoint[2],
                                 const float red[6], const float green[6]) {
  A(s, kind, kColorimetric1);
  AArray(s, gamma, 6, kColorimetric2);
  AArray(s, whitePoint, 2, kColorimetric3);
  AArray(s, red, 6, kColorimetric4);
  AArray(s, green, 6, kColorimetric5);
  Emit(s, kSetColorSpace);
}
void XLSetColorSpaceExtended(XLStream* s, uint8_t kind, const float values[6]) {
  A(s, kind, kColorSpaceExtra1);
  const uint8_t ids[] = {kColorSpaceExtra2, kColorSpaceExtra3, kColorSpaceExtra4,
                         kColorSpaceExtra5, kColorSpaceExtra6, kColorSpaceExtra5};
  for (int i = 0; i < 6; ++i) A(s, values[i], ids[i]);
  Emit(s, kSetColorSpace);
}
template <class C>
void XLSetCursor(XLStream* s, XLXY<C> point) {
  AXY(s, point, kPoint);
  Emit(s, kSetCursor);
}
void XLSetCursorMeasured(XLStream* s, uint8_t measure, XLXY<float> unitsPerMeasure) {
  A(s, measure, kMeasure);
  AXY(s, unitsPerMeasure, kUnitsPerMeasure);
  Emit(s, kSetCursor);
}
template <class C>
void XLSetCursorRel(XLStream* s, XLXY<C> point) {
  AXY(s, point, kPoint);
  Emit(s, kSetCursorRel);
}
void XLSetHalftoneMethodDither(XLStream* s, XLXY<uint16_t> size, uint8_t depth, uint8_t dataType) {
  AXY(s, size, kDitherMatrixSize);
  A(s, depth, kDitherMatrixDepth);
  One(s, kSetHalftoneMethod, dataType, kDitherMatrixDataType);
}
void XLSetHalftoneMethodDither(XLStream* s, XLXY<uint16_t> size, uint8_t depth, uint8_t dataType,
                               XLXY<uint16_t> origin) {
  AXY(s, size, kDitherMatrixSize);
  A(s, depth, kDitherMatrixDepth);
  A(s, dataType, kDitherMatrixDataType);
  AXY(s, origin, kDitherOrigin);
  Emit(s, kSetHalftoneMethod);
}
void XLSetHalftoneMethodByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, kSetHalftoneMethod, text, vector, raster);
}
void XLSetHalftoneMethodByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster, XLXY<uint16_t> origin) {
  A(s, text, kTextObjects);
  A(s, vector, kVectorObjects);
  A(s, raster, kRasterObjects);
  AXY(s, origin, kDitherOrigin);
  Emit(s, kSetHalftoneMethod);
}
void XLSetHalftoneMethodDevice(XLStream* s, uint8_t matrix) { One(s, kSetHalftoneMethod, matrix, kDeviceMatrix); }
void XLSetFillMode(XLStream* s, uint8_t mode) { One(s, kSetFillMode, mode, kFillMode); }
void XLSetLineDash(XLStream* s, const uint16_t* dashes, uint32_t count, uint16_t offset) {
  AArray(s, dashes, count, kLineDashStyle);
  One(s, kSetLineDash, offset, kDashOffset);
}
void XLSetLineDash(XLStream* s, const uint16_t* dashes, uint32_t count) {
  AArray(s, dashes, count, kLineDashStyle);
  Emit(s, kSetLineDash);
}
void XLSetLineDashSolid(XLStream* s) { One(s, kSetLineDash, uint8_t{0}, kSolidLine); }
void XLSetLineCap(XLStream* s, uint8_t cap) { One(s, kSetLineCap, cap, kLineCapStyle); }
void XLSetLineJoin(XLStream* s, uint8_t join) { One(s, kSetLineJoin, join, kLineJoinStyle); }
void XLSetMiterLimit(XLStream* s, uint16_t limit) { One(s, kSetMiterLimit, limit, kMiterLength); }
void XLSetMiterLimit(XLStream* s, float limit) { One(s, kSetMiterLimit, limit, kMiterLength); }
void XLSetPageDefaultCTM(XLStream* s) { Emit(s, kSetPageDefaultCTM); }
template <class C>
void XLSetPageOrigin(XLStream* s, XLXY<C> origin) {
  AXY(s, origin, kPageOrigin);
  Emit(s, kSetPageOrigin);
}
void XLSetPageRotation(XLStream* s, int16_t angle) { One(s, kSetPageRotation, angle, kPageAngle); }
void XLSetPageRotation(XLStream* s, float angle) { One(s, kSetPageRotation, angle, kPageAngle); }
void XLSetPageScale(XLStream* s, XLXY<float> scale) {
  AXY(s, scale, kPageScale);
  Emit(s, kSetPageScale);
}
void XLSetPatternTxMode(XLStream* s, uint8_t mode) { One(s, kSetPatternTxMode, mode, kTxMode); }
void XLSetSourceTxMode(XLStream* s, uint8_t mode) { One(s, kSetSourceTxMode, mode, kTxMode); }
void XLSetPenWidth(XLStream* s, uint16_t width) { One(s, kSetPenWidth, width, kPenWidth); }
void XLSetPenWidth(XLStream* s, float width) { One(s, kSetPenWidth, width, kPenWidth); }
void XLSetROP(XLStream* s, uint8_t rop) { One(s, kSetROP, rop, kROP3); }
void XLSetNeutralAxis(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, kSetNeutralAxis, text, vector, raster);
}
void XLSetNeutralAxisText(XLStream* s, uint8_t value) { One(s, kSetNeutralAxis, value, kTextObjects); }
void XLSetNeutralAxisVector(XLStream* s, uint8_t value) { One(s, kSetNeutralAxis, value, kVectorObjects); }
void XLSetNeutralAxisRaster(XLStream* s, uint8_t value) { One(s, kSetNeutralAxis, value, kRasterObjects); }
void XLSetNeutralAxisAll(XLStream* s, uint8_t value) { One(s, kSetNeutralAxis, value, kAllObjectTypes); }
void XLSetColorTrapping(XLStream* s, uint8_t value) { One(s, kSetColorTrapping, value, kAllObjectTypes); }
void XLSetAdaptiveHalftoningByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, kSetAdaptiveHalftoning, text, vector, raster);
}
void XLSetAdaptiveHalftoningAll(XLStream* s, uint8_t value) { One(s, kSetAdaptiveHalftoning, value, kAllObjectTypes); }

void XLSetBrushSourceGray(XLStream* s, uint8_t level) { SourceGray(s, kBrush, level); }
void XLSetBrushSourceGray(XLStream* s, float level) { SourceGray(s, kBrush, level); }
void XLSetBrushSourceNull(XLStream* s) { SourceNull(s, kBrush); }
void XLSetBrushSourcePattern(XLStream* s, int16_t id) { SourcePattern(s, kBrush, id); }
void XLSetBrushSourcePattern(XLStream* s, XLXY<uint16_t> size, int16_t id) { SourcePattern(s, kBrush, size, id); }
void XLSetBrushSourceRGB(XLStream* s, const uint8_t rgb[3]) { SourceRGB(s, kBrush, rgb); }
void XLSetBrushSourceRGB(XLStream* s, const float rgb[3]) { SourceRGB(s, kBrush, rgb); }
void XLSetBrushSourcePrimary(XLStream* s, uint8_t depth, const uint8_t* data, uint32_t count) {
  SourcePrimary(s, kBrush, depth, data, count);
}
void XLSetPenSourceGray(XLStream* s, uint8_t level) { SourceGray(s, kPen, level); }
void XLSetPenSourceGray(XLStream* s, float level) { SourceGray(s, kPen, level); }
void XLSetPenSourceNull(XLStream* s) { SourceNull(s, kPen); }
void XLSetPenSourcePattern(XLStream* s, int16_t id) { SourcePattern(s, kPen, id); }
void XLSetPenSourcePattern(XLStream* s, XLXY<uint16_t> size, int16_t id) { SourcePattern(s, kPen, size, id); }
void XLSetPenSourceRGB(XLStream* s, const uint8_t rgb[3]) { SourceRGB(s, kPen, rgb); }
void XLSetPenSourceRGB(XLStream* s, const float rgb[3]) { SourceRGB(s, kPen, rgb); }
void XLSetPenSourcePrimary(XLStream* s, uint8_t depth, const uint8_t* data, uint32_t count) {
  SourcePrimary(s, kPen, depth, data, count);
}

void XLNewPath(XLStream* s) { Emit(s, kNewPath); }
void XLCloseSubPath(XLStream* s) { Emit(s, kCloseSubPath); }
void XLPaintPath(XLStream* s) { Emit(s, kPaintPath); }
template <class C>
void XLArcPath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end, uint8_t direction) {
  ABox(s, box, kBoundingBox);
  AXY(s, start, kStartPoint);
  AXY(s, end, kEndPoint);
  One(s, kArcPath, direction, kArcDirection);
}
template <class C>
void XLBezierPath(XLStream* s, XLXY<C> c1, XLXY<C> c2, XLXY<C> end) { ThreePoints(s, kBezierPath, c1, c2, end); }
void XLBezierPathPoints(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, kBezierPath, count, type); }
void XLBezierRelPath(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, kBezierRelPath, count, type); }
template <class C>
void XLBezierRelPath(XLStream* s, XLXY<C> c1, XLXY<C> c2, XLXY<C> end) {
  ThreePoints(s, kBezierRelPath, c1, c2, end);
}
template <class C>
void XLChord(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) { BoxStartEnd(s, kChord, box, start, end); }
template <class C>
void XLChordPath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) {
  BoxStartEnd(s, kChordPath, box, start, end);
}
template <class C>
void XLPie(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) { BoxStartEnd(s, kPie, box, start, end); }
template <class C>
void XLPiePath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) { BoxStartEnd(s, kPiePath, box, start, end); }
template <class C>
void XLEllipse(XLStream* s, XLBox<C> box) {
  ABox(s, box, kBoundingBox);
  Emit(s, kEllipse);
}
template <class C>
void XLEllipsePath(XLStream* s, XLBox<C> box) {
  ABox(s, box, kBoundingBox);
  Emit(s, kEllipsePath);
}
template <class C>
void XLRectangle(XLStream* s, XLBox<C> box) {
  ABox(s, box, kBoundingBox);
  Emit(s, kRectangle);
}
template <class C>
void XLRectanglePath(XLStream* s, XLBox<C> box) {
  ABox(s, box, kBoundingBox);
  Emit(s, kRectanglePath);
}
template <class C, class D>
void XLRoundRectangle(XLStream* s, XLBox<C> box, XLXY<D> ellipse) {
  ABox(s, box, kBoundingBox);
  AXY(s, ellipse, kEllipseDimension);
  Emit(s, kRoundRectangle);
}
template <class C, class D>
void XLRoundRectanglePath(XLStream* s, XLBox<C> box, XLXY<D> ellipse) {
  ABox(s, box, kBoundingBox);
  AXY(s, ellipse, kEllipseDimension);
  Emit(s, kRoundRectanglePath);
}
template <class C>
void XLLinePath(XLStream* s, XLXY<C> end) {
  AXY(s, end, kEndPoint);
  Emit(s, kLinePath);
}
void XLLinePathPoints(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, kLinePath, count, type); }
void XLLineRelPath(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, kLineRelPath, count, type); }
template <class C>
void XLLineRelPath(XLStream* s, XLXY<C> end) {
  AXY(s, end, kEndPoint);
  Emit(s, kLineRelPath);
}

#define Z410_XL_COORDINATE_FORMS(C)                                                       \
  template void XLSetClipRectangle<C>(XLStream*, XLBox<C>, uint8_t);                      \
  template void XLSetCursor<C>(XLStream*, XLXY<C>);                                       \
  template void XLSetCursorRel<C>(XLStream*, XLXY<C>);                                    \
  template void XLSetPageOrigin<C>(XLStream*, XLXY<C>);                                   \
  template void XLArcPath<C>(XLStream*, XLBox<C>, XLXY<C>, XLXY<C>, uint8_t);             \
  template void XLBezierPath<C>(XLStream*, XLXY<C>, XLXY<C>, XLXY<C>);                    \
  template void XLBezierRelPath<C>(XLStream*, XLXY<C>, XLXY<C>, XLXY<C>);                 \
  template void XLChord<C>(XLStream*, XLBox<C>, XLXY<C>, XLXY<C>);                        \
  template void XLChordPath<C>(XLStream*, XLBox<C>, XLXY<C>, XLXY<C>);                    \
  template void XLPie<C>(XLStream*, XLBox<C>, XLXY<C>, XLXY<C>);                          \
  template void XLPiePath<C>(XLStream*, XLBox<C>, XLXY<C>, XLXY<C>);                      \
  template void XLEllipse<C>(XLStream*, XLBox<C>);                                        \
  template void XLEllipsePath<C>(XLStream*, XLBox<C>);                                    \
  template void XLRectangle<C>(XLStream*, XLBox<C>);                                      \
  template void XLRectanglePath<C>(XLStream*, XLBox<C>);                                  \
  template void XLLinePath<C>(XLStream*, XLXY<C>);                                        \
  template void XLLineRelPath<C>(XLStream*, XLXY<C>);
Z410_XL_COORDINATE_FORMS(int16_t)
Z410_XL_COORDINATE_FORMS(uint16_t)
Z410_XL_COORDINATE_FORMS(int32_t)
Z410_XL_COORDINATE_FORMS(float)
#undef Z410_XL_COORDINATE_FORMS

template void XLRoundRectangle<int16_t, uint16_t>(XLStream*, XLBox<int16_t>, XLXY<uint16_t>);
template void XLRoundRectangle<uint16_t, uint16_t>(XLStream*, XLBox<uint16_t>, XLXY<uint16_t>);
template void XLRoundRectangle<int32_t, uint32_t>(XLStream*, XLBox<int32_t>, XLXY<uint32_t>);
template void XLRoundRectangle<float, float>(XLStream*, XLBox<float>, XLXY<float>);
template void XLRoundRectanglePath<int16_t, uint16_t>(XLStream*, XLBox<int16_t>, XLXY<uint16_t>);
template void XLRoundRectanglePath<uint16_t, uint16_t>(XLStream*, XLBox<uint16_t>, XLXY<uint16_t>);
template void XLRoundRectanglePath<int32_t, int32_t>(XLStream*, XLBox<int32_t>, XLXY<int32_t>);
template void XLRoundRectanglePath<float, float>(XLStream*, XLBox<float>, XLXY<float>);

void XLText8(XLStream* s, const uint8_t* t, uint32_t n) { TextForm(s, kText, t, n, nullptr, nullptr); }
void XLText16(XLStream* s, const uint16_t* t, uint32_t n) { TextForm(s, kText, t, n, nullptr, nullptr); }
void XLText8X(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x) { TextForm(s, kText, t, n, x, nullptr); }
void XLText8Y(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* y) { TextForm(s, kText, t, n, nullptr, y); }
void XLText8XY(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, kText, t, n, x, y);
}
void XLText16X(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x) { TextForm(s, kText, t, n, x, nullptr); }
void XLText16Y(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* y) { TextForm(s, kText, t, n, nullptr, y); }
void XLText16XY(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, kText, t, n, x, y);
}
void XLTextPath8(XLStream* s, const uint8_t* t, uint32_t n) { TextForm(s, kTextPath, t, n, nullptr, nullptr); }
void XLTextPath16(XLStream* s, const uint16_t* t, uint32_t n) { TextForm(s, kTextPath, t, n, nullptr, nullptr); }
void XLTextPath8X(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x) {
  TextForm(s, kTextPath, t, n, x, nullptr);
}
void XLTextPath8Y(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* y) {
  TextForm(s, kTextPath, t, n, nullptr, y);
}
void XLTextPath8XY(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, kTextPath, t, n, x, y);
}
void XLTextPath16X(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x) {
  TextForm(s, kTextPath, t, n, x, nullptr);
}
void XLTextPath16Y(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* y) {
  TextForm(s, kTextPath, t, n, nullptr, y);
}
void XLTextPath16XY(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, kTextPath, t, n, x, y);
}

void XLBeginImage(XLStream* s, const XLImageHeader& header) {
  ImageHeader16(s, header);
  Emit(s, kBeginImage);
}
void XLBeginImage32(XLStream* s, const XLImageHeader& header) {
  ImageHeader32(s, header, false);
  Emit(s, kBeginImage);
}
void XLReadImage(XLStream* s, uint16_t start, uint16_t height, uint8_t mode) {
  ImageLines(s, kReadImage, start, height, mode);
}
void XLReadImage32(XLStream* s, uint32_t start, uint32_t height, uint8_t mode) {
  ImageLines32(s, kReadImage, start, height, mode);
}
void XLReadImagePadded(XLStream* s, uint32_t start, uint32_t height, uint8_t mode, uint8_t pad) {
  A(s, start, kStartLine);
  A(s, height, kBlockHeight);
  A(s, mode, kCompressMode);
  One(s, kReadImage, pad, kPadBytesMultiple);
}
void XLEndImage(XLStream* s) { Emit(s, kEndImage); }
void XLBeginRastPattern(XLStream* s, const XLImageHeader& header, int16_t id, uint8_t persistence) {
  ImageHeader16(s, header);
  A(s, id, kPatternDefineID);
  One(s, kBeginRastPattern, persistence, kPatternPersistence);
}
void XLBeginRastPattern32(XLStream* s, const XLImageHeader& header, int16_t id) {
  ImageHeader32(s, header, true);
  One(s, kBeginRastPattern, id, kPatternDefineID);
}
void XLReadRastPattern(XLStream* s, uint16_t start, uint16_t height, uint8_t mode) {
  ImageLines(s, kReadRastPattern, start, height, mode);
}
void XLReadRastPattern32(XLStream* s, uint32_t start, uint32_t height, uint8_t mode) {
  ImageLines32(s, kReadRastPattern, start, height, mode);
}
void XLEndRastPattern(XLStream* s) { Emit(s, kEndRastPattern); }
void XLBeginScan(XLStream* s) { Emit(s, kBeginScan); }
void XLEndScan(XLStream* s) { Emit(s, kEndScan); }
