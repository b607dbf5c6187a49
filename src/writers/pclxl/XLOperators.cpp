/*
 * Turns typed C++ calls into PCL XL operators with their attribute lists on an XLStream. The
 * protocol is postfix: a value goes out first, then the id that tags it, and the operator byte
 * last consumes the attributes gathered before it; pass-through data is the exception and follows
 * its operator. The public functions are thin wrappers over the helpers in the unnamed namespace,
 * which write one attribute or finish a whole operator. No state is kept here besides the stream,
 * and neither nesting nor order is checked, so callers must pair begin and end calls themselves.
 * Overloads and templates carry the argument's C++ type down to the stream writers.
 */
#include "writers/pclxl/XLOperators.h"

#include <algorithm>
#include <limits>

#include "writers/pclxl/XLTables.h"

namespace {

// Writes one tagged x,y pair and no operator, so several pairs can be stacked up before the
// operator that uses them. T is passed on unchanged, so the caller's coordinate type selects the
// XLWriteXY form.
template <class T>
void AXY(XLStream* s, XLXY<T> value, uint8_t id) {
  XLWriteXY(s, value.x, value.y);
  XLWriteAttribute(s, id);
}
// The corners go out as x1, y1, x2, y2 exactly as given; they are not sorted, so a box with x1
// greater than x2 stays that way.
template <class T>
void ABox(XLStream* s, XLBox<T> box, uint8_t id) {
  XLWriteBox(s, box.x1, box.y1, box.x2, box.y2);
  XLWriteAttribute(s, id);
}
// The count is in elements, not bytes: three floats are passed as count 3. The values pointer must
// cover that many elements.
template <class T>
void AArray(XLStream* s, const T* values, uint32_t count, uint8_t id) {
  XLWriteArray(s, values, count);
  XLWriteAttribute(s, id);
}

// Ends an attribute list. Attributes written after this call belong to the next operator, so it
// has to come last in a function that takes attributes.
void Emit(XLStream* s, uint8_t op) { XLWriteOperator(s, op); }

// Completes an operator whose last, or only, attribute is a byte array. Attributes that go with it
// must already be on the stream when this is called, as SourcePrimary does with its depth.
void Bytes(XLStream* s, uint8_t op, const uint8_t* data, uint32_t length, uint8_t id) {
  AArray(s, data, length, id);
  Emit(s, op);
}

// Gives text, vector and raster objects separate settings under one operator. The attribute id
// names the object kind and the value is its setting. It emits the operator itself, so a caller
// with a further attribute cannot use it; see the halftone form with an origin.
void ByObject(XLStream* s, uint8_t op, uint8_t text, uint8_t vector, uint8_t raster) {
  XLWriteScalarAttribute(s, text, xl::kTextObjects);
  XLWriteScalarAttribute(s, vector, xl::kVectorObjects);
  XLWriteScalarAttribute(s, raster, xl::kRasterObjects);
  Emit(s, op);
}

// Writes the final scalar attribute and then the operator. Functions with several attributes write
// the earlier ones directly and finish here. T is deduced from the argument, so a bare 0 would go
// out as an int; callers that need a byte pass uint8_t{0}.
template <class T>
void One(XLStream* s, uint8_t op, T value, uint8_t id) {
  XLWriteScalarAttribute(s, value, id);
  Emit(s, op);
}

// Guards a narrowing cast to uint16_t. 65535 passes, while 65536 records kXLValueOutOfRange on the
// stream and returns false. It writes no attribute itself; the caller decides what to leave out.
template <class T>
bool Fits16(XLStream* s, T value) {
  if (value <= std::numeric_limits<uint16_t>::max()) return true;
  XLRecordError(s, kXLValueOutOfRange);
  return false;
}

// Shared by SetBrushSource and SetPenSource.
struct SourceOps {
  uint8_t op;
  // Attribute that selects "no paint" for this operator. It is the one attribute id that differs
  // between brush and pen; the gray, pattern, RGB and primary ids are common to both.
  uint8_t nullId;
};
constexpr SourceOps kBrush{xl::kSetBrushSource, xl::kNullBrush};
constexpr SourceOps kPen{xl::kSetPenSource, xl::kNullPen};

// T is uint8_t or float in the callers below. The level is not rescaled between the two, so a byte
// level and a float level reach the stream as given.
template <class T>
void SourceGray(XLStream* s, SourceOps ops, T level) { One(s, ops.op, level, xl::kGrayLevel); }
// The null attribute is written with a byte value of 0. The explicit uint8_t keeps One from
// deducing int.
void SourceNull(XLStream* s, SourceOps ops) { One(s, ops.op, uint8_t{0}, ops.nullId); }
void SourcePattern(XLStream* s, SourceOps ops, int16_t id) { One(s, ops.op, id, xl::kPatternSelectID); }
// Same as the form above, with a destination size written ahead of the pattern id. The size has to
// precede One, because One emits the operator.
void SourcePattern(XLStream* s, SourceOps ops, XLXY<uint16_t> size, int16_t id) {
  AXY(s, size, xl::kNewDestinationSize);
  One(s, ops.op, id, xl::kPatternSelectID);
}
// The [3] in the parameter is only documentation, since an array parameter is a pointer in C++.
// Three elements are read regardless of what the caller passes.
template <class T>
void SourceRGB(XLStream* s, SourceOps ops, const T rgb[3]) {
  AArray(s, rgb, 3, xl::kRGBColor);
  Emit(s, ops.op);
}
// The depth describes how the array is to be read, and both must be on the stream before the
// operator. The count is the number of bytes in data, not the number of color components.
void SourcePrimary(XLStream* s, SourceOps ops, uint8_t depth, const uint8_t* data, uint32_t count) {
  XLWriteScalarAttribute(s, depth, xl::kPrimaryDepth);
  Bytes(s, ops.op, data, count, xl::kPrimaryArray);
}

// Common body for chords and pies, which differ only in the operator. A single C for the box and
// both points means that a call mixing coordinate types fails template deduction instead of
// converting silently.
template <class C>
void BoxStartEnd(XLStream* s, uint8_t op, XLBox<C> box, XLXY<C> start, XLXY<C> end) {
  ABox(s, box, xl::kBoundingBox);
  AXY(s, start, xl::kStartPoint);
  AXY(s, end, xl::kEndPoint);
  Emit(s, op);
}

// Bezier segment with explicit points; the path's current position is the implied start, so only
// two controls and an end are sent. Whether the points are absolute or relative depends on the
// operator alone.
template <class C>
void ThreePoints(XLStream* s, uint8_t op, XLXY<C> control1, XLXY<C> control2, XLXY<C> end) {
  AXY(s, control1, xl::kControlPoint1);
  AXY(s, control2, xl::kControlPoint2);
  AXY(s, end, xl::kEndPoint);
  Emit(s, op);
}

// Announces a run of points by count and coordinate type. The coordinates themselves are not
// written here, so the caller has to send them as embedded data after the operator, matching both
// values.
void PointRun(XLStream* s, uint8_t op, uint16_t count, uint8_t type) {
  XLWriteScalarAttribute(s, count, xl::kNumberOfPoints);
  One(s, op, type, xl::kPointType);
}

// Tells whether the spacing can be narrowed without loss: {0, 255} passes, {0, 256} and {-1, 5} do
// not. An empty array passes, because all_of is true for an empty range.
bool AllBytes(const int16_t* values, uint32_t count) {
  return std::all_of(values, values + count, [](int16_t v) { return v >= 0 && v <= 255; });
}

// Writes one axis of character advances, as bytes when that is allowed and loses nothing,
// otherwise as 16-bit values. With allowBytes set, {10, 200} takes the byte form and {10, 300} the
// 16-bit form. One large or negative value widens the whole array, since an array has a single
// element type.
void Spacing(XLStream* s, const int16_t* values, uint32_t count, uint8_t id, bool allowBytes) {
  if (allowBytes && AllBytes(values, count)) XLWriteSInt16AsUByteArray(s, values, count);
  else XLWriteArray(s, values, count);
  XLWriteAttribute(s, id);
}

// Common body of the text operators. A null x or y means that axis has no spacing attribute at
// all, which is different from an array of zeros. The one count covers the text and the spacing,
// so a non-null array must hold an entry for each character code.
template <class T>
void TextForm(XLStream* s, uint8_t op, const T* text, uint32_t count, const int16_t* x, const int16_t* y) {
  AArray(s, text, count, xl::kTextData);
  // When both axes are given, byte packing is turned off for both so that the two arrays have the
  // same element type. With x {10, 20} and y {0, -5}, x alone would fit in bytes but is still
  // written as 16-bit.
  const bool both = x != nullptr && y != nullptr;
  if (x != nullptr) Spacing(s, x, count, xl::kXSpacingData, !both);
  if (y != nullptr) Spacing(s, y, count, xl::kYSpacingData, !both);
  Emit(s, op);
}

// Describes one block of image or pattern rows: first line, number of lines and compression. The
// pixel data is not written here and has to follow the operator as embedded data.
void ImageLines(XLStream* s, uint8_t op, uint16_t start, uint16_t height, uint8_t mode) {
  XLWriteScalarAttribute(s, start, xl::kStartLine);
  XLWriteScalarAttribute(s, height, xl::kBlockHeight);
  One(s, op, mode, xl::kCompressMode);
}
void ImageLines32(XLStream* s, uint8_t op, uint32_t start, uint32_t height, uint8_t mode) {
  XLWriteScalarAttribute(s, start, xl::kStartLine);
  XLWriteScalarAttribute(s, height, xl::kBlockHeight);
  One(s, op, mode, xl::kCompressMode);
}

// Writes the part of an image header that images and raster patterns share, with all sizes in 16
// bits. No operator is emitted, which leaves room for the pattern attributes to be added by the
// caller.
void ImageHeader16(XLStream* s, const XLImageHeader& h) {
  // The four sizes are checked before anything is written, so a failure leaves no partial header
  // behind. The test stops at the first size that does not fit, so one call records at most one
  // error.
  if (!Fits16(s, h.sourceWidth) || !Fits16(s, h.sourceHeight) || !Fits16(s, h.destinationSize.x) ||
      !Fits16(s, h.destinationSize.y))
    return;
  XLWriteScalarAttribute(s, h.colorMapping, xl::kColorMapping);
  XLWriteScalarAttribute(s, h.colorDepth, xl::kColorDepth);
  // The cast is what selects the 16-bit attribute form, and it cannot cut off high bits because
  // Fits16 has already passed this value.
  XLWriteScalarAttribute(s, static_cast<uint16_t>(h.sourceWidth), xl::kSourceWidth);
  XLWriteScalarAttribute(s, static_cast<uint16_t>(h.sourceHeight), xl::kSourceHeight);
  AXY(s, XLXY<uint16_t>{static_cast<uint16_t>(h.destinationSize.x), static_cast<uint16_t>(h.destinationSize.y)},
      xl::kDestinationSize);
}

// Keeps the source size in the header's own type, without a 16-bit limit. The destination32 flag
// chooses the type of the destination size: as given when true, narrowed to uint16_t after a range
// check when false.
void ImageHeader32(XLStream* s, const XLImageHeader& h, bool destination32) {
  XLWriteScalarAttribute(s, h.colorMapping, xl::kColorMapping);
  XLWriteScalarAttribute(s, h.colorDepth, xl::kColorDepth);
  XLWriteScalarAttribute(s, h.sourceWidth, xl::kSourceWidth);
  XLWriteScalarAttribute(s, h.sourceHeight, xl::kSourceHeight);
  // A source width of 70000 is accepted in either mode, but a destination of 70000 is accepted
  // only with destination32. Otherwise Fits16 records the error and the destination attribute is
  // not written.
  if (destination32) {
    AXY(s, h.destinationSize, xl::kDestinationSize);
  } else if (Fits16(s, h.destinationSize.x) && Fits16(s, h.destinationSize.y)) {
    AXY(s, XLXY<uint16_t>{static_cast<uint16_t>(h.destinationSize.x), static_cast<uint16_t>(h.destinationSize.y)},
        xl::kDestinationSize);
  }
}

}  // namespace

// Opens the session, which encloses the other operators in a PCL XL stream. The units pair and the
// measure belong together: 600 by 600 with an inch measure means 600 units per inch.
void XLBeginSession(XLStream* s, XLXY<uint16_t> units, uint8_t measure, uint8_t errorReport) {
  AXY(s, units, xl::kUnitsPerMeasure);
  XLWriteScalarAttribute(s, measure, xl::kMeasure);
  One(s, xl::kBeginSession, errorReport, xl::kErrorReport);
}
// Leaves the error report attribute out instead of sending a default, so the choice falls to the
// device.
void XLBeginSession(XLStream* s, XLXY<uint16_t> units, uint8_t measure) {
  AXY(s, units, xl::kUnitsPerMeasure);
  One(s, xl::kBeginSession, measure, xl::kMeasure);
}
void XLEndSession(XLStream* s) { Emit(s, xl::kEndSession); }

void XLBeginPage(XLStream* s, uint8_t orientation, uint8_t mediaSize) {
  XLWriteScalarAttribute(s, orientation, xl::kOrientation);
  One(s, xl::kBeginPage, mediaSize, xl::kMediaSize);
}
void XLBeginPageSource(XLStream* s, uint8_t orientation, uint8_t mediaSize, uint8_t source) {
  XLWriteScalarAttribute(s, orientation, xl::kOrientation);
  XLWriteScalarAttribute(s, mediaSize, xl::kMediaSize);
  One(s, xl::kBeginPage, source, xl::kMediaSource);
}
// The media type is a counted byte string; typeLength decides how much is written and no
// terminator is looked for.
void XLBeginPageTypeSource(XLStream* s, uint8_t orientation, uint8_t mediaSize, const uint8_t* type,
                           uint32_t typeLength, uint8_t source) {
  XLWriteScalarAttribute(s, orientation, xl::kOrientation);
  XLWriteScalarAttribute(s, mediaSize, xl::kMediaSize);
  AArray(s, type, typeLength, xl::kMediaType);
  One(s, xl::kBeginPage, source, xl::kMediaSource);
}
// Uses a custom size with its unit in place of the media size attribute. Both go out together,
// since the size has no meaning without its unit.
void XLBeginPageCustom(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units) {
  XLWriteScalarAttribute(s, orientation, xl::kOrientation);
  AXY(s, size, xl::kCustomMediaSize);
  One(s, xl::kBeginPage, units, xl::kCustomMediaSizeUnits);
}
void XLBeginPageCustomSource(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units, uint8_t source) {
  XLWriteScalarAttribute(s, orientation, xl::kOrientation);
  AXY(s, size, xl::kCustomMediaSize);
  XLWriteScalarAttribute(s, units, xl::kCustomMediaSizeUnits);
  One(s, xl::kBeginPage, source, xl::kMediaSource);
}
// Longest of the begin-page forms. They all share the kBeginPage operator, and the set of
// attributes present is what tells the device which form was meant.
void XLBeginPageCustomTypeSource(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units,
                                 const uint8_t* type, uint32_t typeLength, uint8_t source) {
  XLWriteScalarAttribute(s, orientation, xl::kOrientation);
  AXY(s, size, xl::kCustomMediaSize);
  XLWriteScalarAttribute(s, units, xl::kCustomMediaSizeUnits);
  AArray(s, type, typeLength, xl::kMediaType);
  One(s, xl::kBeginPage, source, xl::kMediaSource);
}
void XLEndPage(XLStream* s, uint16_t copies) { One(s, xl::kEndPage, copies, xl::kPageCopies); }
// Ends the page with no copies attribute. This is not the same as passing 0 copies to the form
// above, which does write the attribute.
void XLEndPage(XLStream* s) { Emit(s, xl::kEndPage); }
void XLEndPageSource(XLStream* s, uint16_t copies, uint8_t source) {
  XLWriteScalarAttribute(s, copies, xl::kPageCopies);
  One(s, xl::kEndPage, source, xl::kMediaSource);
}
void XLEndPageSourceOnly(XLStream* s, uint8_t source) { One(s, xl::kEndPage, source, xl::kMediaSource); }
void XLComment(XLStream* s, const uint8_t* data, uint32_t length) {
  Bytes(s, xl::kComment, data, length, xl::kCommentData);
}
void XLEchoComment(XLStream* s, const uint8_t* data, uint32_t length) {
  Bytes(s, xl::kEchoComment, data, length, xl::kCommentData);
}
void XLQuery(XLStream* s, const uint8_t* key, uint32_t length) { Bytes(s, xl::kQuery, key, length, xl::kQueryKey); }
// Data source operators bracket the use of embedded data. In PCL XL the source has to be open
// before operators that read from it, such as the image and font reads below.
void XLOpenDataSource(XLStream* s, uint8_t sourceType, uint8_t dataOrg) {
  XLWriteScalarAttribute(s, sourceType, xl::kSourceType);
  One(s, xl::kOpenDataSource, dataOrg, xl::kDataOrg);
}
void XLOpenDataSource(XLStream* s, uint8_t sourceType) { One(s, xl::kOpenDataSource, sourceType, xl::kSourceType); }
void XLCloseDataSource(XLStream* s) { Emit(s, xl::kCloseDataSource); }
// Copies bytes through unchanged to the embedded data that belongs to this operator. The contents
// are not inspected.
void XLPassThrough(XLStream* s, const uint8_t* data, uint32_t length) {
  // The order is reversed here on purpose: the bytes are embedded data, not an attribute, and
  // embedded data follows its operator.
  Emit(s, xl::kPassThrough);
  XLWriteEmbeddedBytes(s, data, length);
}

// Starts a font definition. The same name bytes are later used to select the font with XLSetFont
// or to drop it with XLRemoveFont, so they must match exactly.
void XLBeginFontHeader(XLStream* s, const uint8_t* name, uint32_t nameLength, uint8_t format) {
  AArray(s, name, nameLength, xl::kFontName);
  One(s, xl::kBeginFontHeader, format, xl::kFontFormat);
}
// Announces the size of the header data that the caller sends next. The 16-bit length limits one
// call to 65535 bytes.
void XLReadFontHeader(XLStream* s, uint16_t length) { One(s, xl::kReadFontHeader, length, xl::kFontHeaderLength); }
void XLEndFontHeader(XLStream* s) { Emit(s, xl::kEndFontHeader); }
void XLBeginChar(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, xl::kBeginChar, name, nameLength, xl::kFontName);
}
// Announces one glyph by code and data size. The size is 32-bit, unlike the font header length,
// and the glyph data itself is left to the caller.
void XLReadChar(XLStream* s, uint16_t code, uint32_t dataSize) {
  XLWriteScalarAttribute(s, code, xl::kCharCode);
  One(s, xl::kReadChar, dataSize, xl::kCharDataSize);
}
void XLEndChar(XLStream* s) { Emit(s, xl::kEndChar); }
void XLRemoveFont(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, xl::kRemoveFont, name, nameLength, xl::kFontName);
}
void XLSetCharAttributes(XLStream* s, uint8_t mode) { One(s, xl::kSetCharAttributes, mode, xl::kWritingMode); }
// Selects a font by name, size and symbol set. The size is a float and is not converted here, so
// it must already be in the units in force on the page.
void XLSetFont(XLStream* s, const uint8_t* name, uint32_t nameLength, float size, uint16_t symbolSet) {
  AArray(s, name, nameLength, xl::kFontName);
  XLWriteScalarAttribute(s, size, xl::kCharSize);
  One(s, xl::kSetFont, symbolSet, xl::kSymbolSet);
}
// Uses the same operator as XLSetFont but a single attribute holding a PCL font selection string,
// which takes the place of name, size and symbol set.
void XLSetFontByString(XLStream* s, const uint8_t* selection, uint32_t length) {
  Bytes(s, xl::kSetFont, selection, length, xl::kPCLSelectFont);
}
// An int or double argument converts equally well to float and to int16_t, so a call such as
// XLSetCharAngle(s, 90) is ambiguous between these overloads. Callers have to pass an exact type.
void XLSetCharAngle(XLStream* s, float angle) { One(s, xl::kSetCharAngle, angle, xl::kCharAngle); }
void XLSetCharAngle(XLStream* s, int16_t angle) { One(s, xl::kSetCharAngle, angle, xl::kCharAngle); }
void XLSetCharScale(XLStream* s, XLXY<float> scale) {
  AXY(s, scale, xl::kCharScale);
  Emit(s, xl::kSetCharScale);
}
void XLSetCharShear(XLStream* s, XLXY<float> shear) {
  AXY(s, shear, xl::kCharShear);
  Emit(s, xl::kSetCharShear);
}
void XLSetCharShear(XLStream* s, XLXY<int16_t> shear) {
  AXY(s, shear, xl::kCharShear);
  Emit(s, xl::kSetCharShear);
}
void XLSetCharBoldValue(XLStream* s, float bold) { One(s, xl::kSetCharBoldValue, bold, xl::kCharBoldValue); }
void XLSetCharSubMode(XLStream* s, const uint8_t* modes, uint32_t count) {
  Bytes(s, xl::kSetCharSubMode, modes, count, xl::kCharSubModeArray);
}

// Opens the definition of a named user stream, which XLExecStream can replay and XLRemoveStream
// can delete by the same name bytes.
void XLBeginStream(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, xl::kBeginStream, name, nameLength, xl::kStreamName);
}
// Gives the number of stream bytes that come next; they are written by the caller, and the count
// must match them.
void XLReadStream(XLStream* s, uint32_t length) { One(s, xl::kReadStream, length, xl::kStreamDataLength); }
void XLEndStream(XLStream* s) { Emit(s, xl::kEndStream); }
void XLExecStream(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, xl::kExecStream, name, nameLength, xl::kStreamName);
}
void XLRemoveStream(XLStream* s, const uint8_t* name, uint32_t nameLength) {
  Bytes(s, xl::kRemoveStream, name, nameLength, xl::kStreamName);
}

// Push saves the graphics state and pop restores the last one saved. The depth is not counted
// here, so callers have to keep the two balanced.
void XLPopGS(XLStream* s) { Emit(s, xl::kPopGS); }
void XLPushGS(XLStream* s) { Emit(s, xl::kPushGS); }
void XLSetColorTreatment(XLStream* s, uint8_t treatment) {
  One(s, xl::kSetColorTreatment, treatment, xl::kColorTreatment);
}
void XLSetColorTreatmentByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, xl::kSetColorTreatment, text, vector, raster);
}
void XLSetClipReplace(XLStream* s, uint8_t region) { One(s, xl::kSetClipReplace, region, xl::kClipRegion); }
void XLSetClipIntersect(XLStream* s, uint8_t region) { One(s, xl::kSetClipIntersect, region, xl::kClipRegion); }
// The region attribute says whether the inside or the outside of the box is kept. The definition
// stays in this source file, so only the coordinate types instantiated near the end can be linked.
template <class C>
void XLSetClipRectangle(XLStream* s, XLBox<C> box, uint8_t region) {
  ABox(s, box, xl::kBoundingBox);
  One(s, xl::kSetClipRectangle, region, xl::kClipRegion);
}
void XLSetClipToPage(XLStream* s) { Emit(s, xl::kSetClipToPage); }
void XLSetClipMode(XLStream* s, uint8_t mode) { One(s, xl::kSetClipMode, mode, xl::kClipMode); }
void XLSetPathToClip(XLStream* s) { Emit(s, xl::kSetPathToClip); }
void XLSetColorSpace(XLStream* s, uint8_t space) { One(s, xl::kSetColorSpace, space, xl::kColorSpace); }
// Sends a palette together with the color space. The length is in bytes, so it has to cover all
// entries times their components at the given depth.
void XLSetColorSpacePalette(XLStream* s, uint8_t space, uint8_t depth, const uint8_t* palette, uint32_t length) {
  XLWriteScalarAttribute(s, space, xl::kColorSpace);
  XLWriteScalarAttribute(s, depth, xl::kPaletteDepth);
  Bytes(s, xl::kSetColorSpace, palette, length, xl::kPaletteData);
}
void XLSetColorSpaceColorimetric(XLStream* s, uint8_t kind, const float gamma[6], const float whitePoint[2],
                                 const float red[6], const float green[6]) {
  XLWriteScalarAttribute(s, kind, xl::kColorimetric1);
  AArray(s, gamma, 6, xl::kColorimetric2);
  AArray(s, whitePoint, 2, xl::kColorimetric3);
  AArray(s, red, 6, xl::kColorimetric4);
  AArray(s, green, 6, xl::kColorimetric5);
  Emit(s, xl::kSetColorSpace);
}
void XLSetColorSpaceExtended(XLStream* s, uint8_t kind, const float values[6]) {
  XLWriteScalarAttribute(s, kind, xl::kColorSpaceExtra1);
  const uint8_t ids[] = {xl::kColorSpaceExtra2, xl::kColorSpaceExtra3, xl::kColorSpaceExtra4,
                         xl::kColorSpaceExtra5, xl::kColorSpaceExtra6, xl::kColorSpaceExtra5};
  for (int i = 0; i < 6; ++i) XLWriteScalarAttribute(s, values[i], ids[i]);
  Emit(s, xl::kSetColorSpace);
}
// Moves to an absolute position; XLSetCursorRel takes the same attribute but offsets the current
// one. Coordinates are in the current user units.
template <class C>
void XLSetCursor(XLStream* s, XLXY<C> point) {
  AXY(s, point, xl::kPoint);
  Emit(s, xl::kSetCursor);
}
void XLSetCursorMeasured(XLStream* s, uint8_t measure, XLXY<float> unitsPerMeasure) {
  XLWriteScalarAttribute(s, measure, xl::kMeasure);
  AXY(s, unitsPerMeasure, xl::kUnitsPerMeasure);
  Emit(s, xl::kSetCursor);
}
template <class C>
void XLSetCursorRel(XLStream* s, XLXY<C> point) {
  AXY(s, point, xl::kPoint);
  Emit(s, xl::kSetCursorRel);
}
void XLSetHalftoneMethodDither(XLStream* s, XLXY<uint16_t> size, uint8_t depth, uint8_t dataType) {
  AXY(s, size, xl::kDitherMatrixSize);
  XLWriteScalarAttribute(s, depth, xl::kDitherMatrixDepth);
  One(s, xl::kSetHalftoneMethod, dataType, xl::kDitherMatrixDataType);
}
// Adds the matrix origin to the form above. The data type cannot go through One here, because that
// would emit the operator before the origin was written.
void XLSetHalftoneMethodDither(XLStream* s, XLXY<uint16_t> size, uint8_t depth, uint8_t dataType,
                               XLXY<uint16_t> origin) {
  AXY(s, size, xl::kDitherMatrixSize);
  XLWriteScalarAttribute(s, depth, xl::kDitherMatrixDepth);
  XLWriteScalarAttribute(s, dataType, xl::kDitherMatrixDataType);
  AXY(s, origin, xl::kDitherOrigin);
  Emit(s, xl::kSetHalftoneMethod);
}
void XLSetHalftoneMethodByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, xl::kSetHalftoneMethod, text, vector, raster);
}
// Repeats the three writes of ByObject instead of calling it, since ByObject emits the operator
// and the origin would then come too late.
void XLSetHalftoneMethodByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster, XLXY<uint16_t> origin) {
  XLWriteScalarAttribute(s, text, xl::kTextObjects);
  XLWriteScalarAttribute(s, vector, xl::kVectorObjects);
  XLWriteScalarAttribute(s, raster, xl::kRasterObjects);
  AXY(s, origin, xl::kDitherOrigin);
  Emit(s, xl::kSetHalftoneMethod);
}
void XLSetHalftoneMethodDevice(XLStream* s, uint8_t matrix) {
  One(s, xl::kSetHalftoneMethod, matrix, xl::kDeviceMatrix);
}
void XLSetFillMode(XLStream* s, uint8_t mode) { One(s, xl::kSetFillMode, mode, xl::kFillMode); }
// The dash array holds alternating on and off lengths, and count is the number of entries in it.
// The offset says how far into the pattern the line starts.
void XLSetLineDash(XLStream* s, const uint16_t* dashes, uint32_t count, uint16_t offset) {
  AArray(s, dashes, count, xl::kLineDashStyle);
  One(s, xl::kSetLineDash, offset, xl::kDashOffset);
}
// Writes no offset attribute at all, so the pattern starts at the device's default position.
void XLSetLineDash(XLStream* s, const uint16_t* dashes, uint32_t count) {
  AArray(s, dashes, count, xl::kLineDashStyle);
  Emit(s, xl::kSetLineDash);
}
// Returns to solid lines by sending the solid-line attribute in place of a dash array. The
// attribute's presence selects the form; its value is a byte 0.
void XLSetLineDashSolid(XLStream* s) { One(s, xl::kSetLineDash, uint8_t{0}, xl::kSolidLine); }
void XLSetLineCap(XLStream* s, uint8_t cap) { One(s, xl::kSetLineCap, cap, xl::kLineCapStyle); }
void XLSetLineJoin(XLStream* s, uint8_t join) { One(s, xl::kSetLineJoin, join, xl::kLineJoinStyle); }
// As with the other uint16_t and float pairs, an int argument matches neither overload better, so
// the caller has to choose the type.
void XLSetMiterLimit(XLStream* s, uint16_t limit) { One(s, xl::kSetMiterLimit, limit, xl::kMiterLength); }
void XLSetMiterLimit(XLStream* s, float limit) { One(s, xl::kSetMiterLimit, limit, xl::kMiterLength); }
void XLSetPageDefaultCTM(XLStream* s) { Emit(s, xl::kSetPageDefaultCTM); }
template <class C>
void XLSetPageOrigin(XLStream* s, XLXY<C> origin) {
  AXY(s, origin, xl::kPageOrigin);
  Emit(s, xl::kSetPageOrigin);
}
void XLSetPageRotation(XLStream* s, int16_t angle) { One(s, xl::kSetPageRotation, angle, xl::kPageAngle); }
void XLSetPageRotation(XLStream* s, float angle) { One(s, xl::kSetPageRotation, angle, xl::kPageAngle); }
void XLSetPageScale(XLStream* s, XLXY<float> scale) {
  AXY(s, scale, xl::kPageScale);
  Emit(s, xl::kSetPageScale);
}
void XLSetPatternTxMode(XLStream* s, uint8_t mode) { One(s, xl::kSetPatternTxMode, mode, xl::kTxMode); }
void XLSetSourceTxMode(XLStream* s, uint8_t mode) { One(s, xl::kSetSourceTxMode, mode, xl::kTxMode); }
void XLSetPenWidth(XLStream* s, uint16_t width) { One(s, xl::kSetPenWidth, width, xl::kPenWidth); }
void XLSetPenWidth(XLStream* s, float width) { One(s, xl::kSetPenWidth, width, xl::kPenWidth); }
void XLSetROP(XLStream* s, uint8_t rop) { One(s, xl::kSetROP, rop, xl::kROP3); }
void XLSetNeutralAxis(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, xl::kSetNeutralAxis, text, vector, raster);
}
// Sends one object kind only, so text and raster attributes do not travel together here. To set
// the three kinds in one operator, use XLSetNeutralAxis.
void XLSetNeutralAxisText(XLStream* s, uint8_t value) { One(s, xl::kSetNeutralAxis, value, xl::kTextObjects); }
void XLSetNeutralAxisVector(XLStream* s, uint8_t value) { One(s, xl::kSetNeutralAxis, value, xl::kVectorObjects); }
void XLSetNeutralAxisRaster(XLStream* s, uint8_t value) { One(s, xl::kSetNeutralAxis, value, xl::kRasterObjects); }
// Sets one value for all object kinds through a single attribute, in place of the three that
// ByObject writes.
void XLSetNeutralAxisAll(XLStream* s, uint8_t value) { One(s, xl::kSetNeutralAxis, value, xl::kAllObjectTypes); }
void XLSetColorTrapping(XLStream* s, uint8_t value) { One(s, xl::kSetColorTrapping, value, xl::kAllObjectTypes); }
void XLSetAdaptiveHalftoningByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster) {
  ByObject(s, xl::kSetAdaptiveHalftoning, text, vector, raster);
}
void XLSetAdaptiveHalftoningAll(XLStream* s, uint8_t value) {
  One(s, xl::kSetAdaptiveHalftoning, value, xl::kAllObjectTypes);
}

// The brush functions here and the pen functions below are the same calls with kBrush or kPen, so
// a change to a source form belongs in the shared helper and then applies to both.
void XLSetBrushSourceGray(XLStream* s, uint8_t level) { SourceGray(s, kBrush, level); }
void XLSetBrushSourceGray(XLStream* s, float level) { SourceGray(s, kBrush, level); }
void XLSetBrushSourceNull(XLStream* s) { SourceNull(s, kBrush); }
// Refers to a pattern by the id given when it was defined with XLBeginRastPattern or
// XLBeginRastPattern32. The definition has to be on the stream first.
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

// Path operators build up a current path that XLPaintPath then draws. XLNewPath clears it, so
// segments left from an earlier shape are not painted again.
void XLNewPath(XLStream* s) { Emit(s, xl::kNewPath); }
void XLCloseSubPath(XLStream* s) { Emit(s, xl::kCloseSubPath); }
void XLPaintPath(XLStream* s) { Emit(s, xl::kPaintPath); }
// Writes the same box, start and end as BoxStartEnd, but has to do so itself because the direction
// must precede the operator.
template <class C>
void XLArcPath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end, uint8_t direction) {
  ABox(s, box, xl::kBoundingBox);
  AXY(s, start, xl::kStartPoint);
  AXY(s, end, xl::kEndPoint);
  One(s, xl::kArcPath, direction, xl::kArcDirection);
}
template <class C>
void XLBezierPath(XLStream* s, XLXY<C> c1, XLXY<C> c2, XLXY<C> end) { ThreePoints(s, xl::kBezierPath, c1, c2, end); }
// Form for many segments at once. Each Bezier segment takes three points, so four segments need a
// count of 12, followed by 12 coordinate pairs from the caller.
void XLBezierPathPoints(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, xl::kBezierPath, count, type); }
void XLBezierRelPath(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, xl::kBezierRelPath, count, type); }
template <class C>
void XLBezierRelPath(XLStream* s, XLXY<C> c1, XLXY<C> c2, XLXY<C> end) {
  ThreePoints(s, xl::kBezierRelPath, c1, c2, end);
}
template <class C>
void XLChord(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) { BoxStartEnd(s, xl::kChord, box, start, end); }
template <class C>
void XLChordPath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) {
  BoxStartEnd(s, xl::kChordPath, box, start, end);
}
template <class C>
void XLPie(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) { BoxStartEnd(s, xl::kPie, box, start, end); }
template <class C>
void XLPiePath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end) { BoxStartEnd(s, xl::kPiePath, box, start, end); }
// The variants without Path in the name paint the shape directly, while the Path variants add it
// to the current path and draw nothing until it is painted.
template <class C>
void XLEllipse(XLStream* s, XLBox<C> box) {
  ABox(s, box, xl::kBoundingBox);
  Emit(s, xl::kEllipse);
}
template <class C>
void XLEllipsePath(XLStream* s, XLBox<C> box) {
  ABox(s, box, xl::kBoundingBox);
  Emit(s, xl::kEllipsePath);
}
template <class C>
void XLRectangle(XLStream* s, XLBox<C> box) {
  ABox(s, box, xl::kBoundingBox);
  Emit(s, xl::kRectangle);
}
template <class C>
void XLRectanglePath(XLStream* s, XLBox<C> box) {
  ABox(s, box, xl::kBoundingBox);
  Emit(s, xl::kRectanglePath);
}
// The corner ellipse has its own type parameter, so box and ellipse may differ in type. That is
// why the round rectangles are instantiated one by one below and not through the coordinate macro.
template <class C, class D>
void XLRoundRectangle(XLStream* s, XLBox<C> box, XLXY<D> ellipse) {
  ABox(s, box, xl::kBoundingBox);
  AXY(s, ellipse, xl::kEllipseDimension);
  Emit(s, xl::kRoundRectangle);
}
template <class C, class D>
void XLRoundRectanglePath(XLStream* s, XLBox<C> box, XLXY<D> ellipse) {
  ABox(s, box, xl::kBoundingBox);
  AXY(s, ellipse, xl::kEllipseDimension);
  Emit(s, xl::kRoundRectanglePath);
}
template <class C>
void XLLinePath(XLStream* s, XLXY<C> end) {
  AXY(s, end, xl::kEndPoint);
  Emit(s, xl::kLinePath);
}
// Form for a polyline: the count covers the points that follow, not the current position where the
// first line starts.
void XLLinePathPoints(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, xl::kLinePath, count, type); }
void XLLineRelPath(XLStream* s, uint16_t count, uint8_t type) { PointRun(s, xl::kLineRelPath, count, type); }
template <class C>
void XLLineRelPath(XLStream* s, XLXY<C> end) {
  AXY(s, end, xl::kEndPoint);
  Emit(s, xl::kLineRelPath);
}

// Explicit instantiations for one coordinate type. The template bodies are in this source file, so
// a type not listed compiles against the header but fails at link time. A new coordinate template
// needs a line here, and a new type needs one more use of the macro.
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

// The 8 and 16 in the text names give the width of a character code. The count n is in characters,
// so for 16-bit text it is half the number of bytes.
void XLText8(XLStream* s, const uint8_t* t, uint32_t n) { TextForm(s, xl::kText, t, n, nullptr, nullptr); }
void XLText16(XLStream* s, const uint16_t* t, uint32_t n) { TextForm(s, xl::kText, t, n, nullptr, nullptr); }
// With a single axis, spacing that lies within 0 to 255 is packed into bytes by TextForm; the
// caller does not have to choose.
void XLText8X(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x) { TextForm(s, xl::kText, t, n, x, nullptr); }
void XLText8Y(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* y) { TextForm(s, xl::kText, t, n, nullptr, y); }
// With two axes both arrays stay 16-bit, whatever their values.
void XLText8XY(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, xl::kText, t, n, x, y);
}
void XLText16X(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x) {
  TextForm(s, xl::kText, t, n, x, nullptr);
}
void XLText16Y(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* y) {
  TextForm(s, xl::kText, t, n, nullptr, y);
}
void XLText16XY(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, xl::kText, t, n, x, y);
}
// The text path functions send the same attributes as the text functions. Only the operator
// differs, and it adds the glyph outlines to the current path instead of painting them.
void XLTextPath8(XLStream* s, const uint8_t* t, uint32_t n) { TextForm(s, xl::kTextPath, t, n, nullptr, nullptr); }
void XLTextPath16(XLStream* s, const uint16_t* t, uint32_t n) { TextForm(s, xl::kTextPath, t, n, nullptr, nullptr); }
void XLTextPath8X(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x) {
  TextForm(s, xl::kTextPath, t, n, x, nullptr);
}
void XLTextPath8Y(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* y) {
  TextForm(s, xl::kTextPath, t, n, nullptr, y);
}
void XLTextPath8XY(XLStream* s, const uint8_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, xl::kTextPath, t, n, x, y);
}
void XLTextPath16X(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x) {
  TextForm(s, xl::kTextPath, t, n, x, nullptr);
}
void XLTextPath16Y(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* y) {
  TextForm(s, xl::kTextPath, t, n, nullptr, y);
}
void XLTextPath16XY(XLStream* s, const uint16_t* t, uint32_t n, const int16_t* x, const int16_t* y) {
  TextForm(s, xl::kTextPath, t, n, x, y);
}

// Opens an image whose sizes must all fit in 16 bits. The rows come next through XLReadImage and
// the image is closed with XLEndImage.
void XLBeginImage(XLStream* s, const XLImageHeader& header) {
  ImageHeader16(s, header);
  Emit(s, xl::kBeginImage);
}
// Allows large source images but keeps the destination size in 16 bits, which is what the false
// argument asks for.
void XLBeginImage32(XLStream* s, const XLImageHeader& header) {
  ImageHeader32(s, header, false);
  Emit(s, xl::kBeginImage);
}
void XLReadImage(XLStream* s, uint16_t start, uint16_t height, uint8_t mode) {
  ImageLines(s, xl::kReadImage, start, height, mode);
}
void XLReadImage32(XLStream* s, uint32_t start, uint32_t height, uint8_t mode) {
  ImageLines32(s, xl::kReadImage, start, height, mode);
}
// Writes its attributes itself, because ImageLines32 would emit the operator before the pad
// multiple. The pad value tells the device the byte multiple to which each row is filled out, so
// the row data must be padded to match.
void XLReadImagePadded(XLStream* s, uint32_t start, uint32_t height, uint8_t mode, uint8_t pad) {
  XLWriteScalarAttribute(s, start, xl::kStartLine);
  XLWriteScalarAttribute(s, height, xl::kBlockHeight);
  XLWriteScalarAttribute(s, mode, xl::kCompressMode);
  One(s, xl::kReadImage, pad, xl::kPadBytesMultiple);
}
void XLEndImage(XLStream* s) { Emit(s, xl::kEndImage); }
// Defines a pattern under an id that the brush and pen pattern sources can select later. The
// persistence value sets how long the device keeps the definition.
void XLBeginRastPattern(XLStream* s, const XLImageHeader& header, int16_t id, uint8_t persistence) {
  ImageHeader16(s, header);
  XLWriteScalarAttribute(s, id, xl::kPatternDefineID);
  One(s, xl::kBeginRastPattern, persistence, xl::kPatternPersistence);
}
// Unlike XLBeginImage32, the destination size is also written without narrowing, and no
// persistence attribute is sent.
void XLBeginRastPattern32(XLStream* s, const XLImageHeader& header, int16_t id) {
  ImageHeader32(s, header, true);
  One(s, xl::kBeginRastPattern, id, xl::kPatternDefineID);
}
// Rows of a pattern are announced just like rows of an image; the operator is the only difference,
// so both share ImageLines.
void XLReadRastPattern(XLStream* s, uint16_t start, uint16_t height, uint8_t mode) {
  ImageLines(s, xl::kReadRastPattern, start, height, mode);
}
void XLReadRastPattern32(XLStream* s, uint32_t start, uint32_t height, uint8_t mode) {
  ImageLines32(s, xl::kReadRastPattern, start, height, mode);
}
void XLEndRastPattern(XLStream* s) { Emit(s, xl::kEndRastPattern); }
// Brackets a run of scan line data; as with the other pairs, the caller has to close it with
// XLEndScan.
void XLBeginScan(XLStream* s) { Emit(s, xl::kBeginScan); }
void XLEndScan(XLStream* s) { Emit(s, xl::kEndScan); }
