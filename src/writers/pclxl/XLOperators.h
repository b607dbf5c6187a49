/*
 * Encodes PCL XL operators onto an XLStream for code that builds a page description. The calls
 * return nothing, so a caller can issue a whole sequence and look at the stream's error
 * afterwards. Bracketing operators come as separate begin, read and end calls, and the caller
 * keeps them paired and in order: the session around its pages, an image's begin before its block
 * reads and its end. Where a function takes no data for what its operator consumes, as with image
 * blocks or point lists, the caller writes the data length and the bytes straight after the call.
 */
#pragma once

#include <cstdint>

#include "writers/pclxl/XLStream.h"

// One function per PCL XL operator form: each writes its attributes in a fixed order (the
// tagged value, then the attribute id) and then the operator byte. Success or failure
// shows only in the stream's error. Functions templated on a coordinate type C exist for
// int16_t, uint16_t, int32_t and float (the coordinate forms).

// Session and page.
void XLBeginSession(XLStream* s, XLXY<uint16_t> unitsPerMeasure, uint8_t measure, uint8_t errorReport);
void XLBeginSession(XLStream* s, XLXY<uint16_t> unitsPerMeasure, uint8_t measure);
void XLEndSession(XLStream* s);
void XLBeginPage(XLStream* s, uint8_t orientation, uint8_t mediaSize);
void XLBeginPageSource(XLStream* s, uint8_t orientation, uint8_t mediaSize, uint8_t mediaSource);
void XLBeginPageTypeSource(XLStream* s, uint8_t orientation, uint8_t mediaSize, const uint8_t* mediaType,
                           uint32_t typeLength, uint8_t mediaSource);
// The custom forms describe the sheet by a width and height measured in `units`, in place of a
// media size code.
void XLBeginPageCustom(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units);
void XLBeginPageCustomSource(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units,
                             uint8_t mediaSource);
void XLBeginPageCustomTypeSource(XLStream* s, uint8_t orientation, XLXY<uint16_t> size, uint8_t units,
                                 const uint8_t* mediaType, uint32_t typeLength, uint8_t mediaSource);
void XLEndPage(XLStream* s, uint16_t copies);
void XLEndPage(XLStream* s);
void XLEndPageSource(XLStream* s, uint16_t copies, uint8_t mediaSource);
void XLEndPageSourceOnly(XLStream* s, uint8_t mediaSource);
void XLComment(XLStream* s, const uint8_t* data, uint32_t length);
void XLEchoComment(XLStream* s, const uint8_t* data, uint32_t length);
void XLQuery(XLStream* s, const uint8_t* key, uint32_t length);
void XLOpenDataSource(XLStream* s, uint8_t sourceType, uint8_t dataOrg);
void XLOpenDataSource(XLStream* s, uint8_t sourceType);
void XLCloseDataSource(XLStream* s);
// The operator byte, then the data as one embedded block.
void XLPassThrough(XLStream* s, const uint8_t* data, uint32_t length);

// Fonts and characters.
void XLBeginFontHeader(XLStream* s, const uint8_t* name, uint32_t nameLength, uint8_t format);
// The header bytes follow as embedded data. The length is 16 bits, so a longer header takes
// several reads before XLEndFontHeader: 70000 bytes go as 65535 and then 4465.
void XLReadFontHeader(XLStream* s, uint16_t length);
void XLEndFontHeader(XLStream* s);
void XLBeginChar(XLStream* s, const uint8_t* name, uint32_t nameLength);
void XLReadChar(XLStream* s, uint16_t code, uint32_t dataSize);
void XLEndChar(XLStream* s);
void XLRemoveFont(XLStream* s, const uint8_t* name, uint32_t nameLength);
void XLSetCharAttributes(XLStream* s, uint8_t writingMode);
void XLSetFont(XLStream* s, const uint8_t* name, uint32_t nameLength, float size, uint16_t symbolSet);
void XLSetFontByString(XLStream* s, const uint8_t* selection, uint32_t length);
// The float and int16_t overloads send the same attribute in different data types. An int or
// double argument converts equally well to both, so such a call is ambiguous until the caller
// picks a type, as in int16_t{90}. The gray level, miter limit, pen width and page rotation pairs
// behave alike.
void XLSetCharAngle(XLStream* s, float angle);
void XLSetCharAngle(XLStream* s, int16_t angle);
void XLSetCharScale(XLStream* s, XLXY<float> scale);
void XLSetCharShear(XLStream* s, XLXY<float> shear);
void XLSetCharShear(XLStream* s, XLXY<int16_t> shear);
void XLSetCharBoldValue(XLStream* s, float bold);
void XLSetCharSubMode(XLStream* s, const uint8_t* modes, uint32_t count);

// Streams.
void XLBeginStream(XLStream* s, const uint8_t* name, uint32_t nameLength);
void XLReadStream(XLStream* s, uint32_t length);
void XLEndStream(XLStream* s);
// Replays a stream defined earlier between XLBeginStream and XLEndStream. It is found by name, so
// the name bytes must match those given there.
void XLExecStream(XLStream* s, const uint8_t* name, uint32_t nameLength);
void XLRemoveStream(XLStream* s, const uint8_t* name, uint32_t nameLength);

// Graphic state.
void XLPopGS(XLStream* s);
// Saves the graphics state on the printer's stack. Pair it with a later XLPopGS, which brings back
// the clip, colours, line settings and CTM in force at the push.
void XLPushGS(XLStream* s);
void XLSetColorTreatment(XLStream* s, uint8_t treatment);
void XLSetColorTreatmentByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster);
// The replace and intersect forms take the clip from the current path, so the path must be built
// first. The region chooses the inside or the outside of it.
void XLSetClipReplace(XLStream* s, uint8_t region);
void XLSetClipIntersect(XLStream* s, uint8_t region);
// The templates are declared here without bodies, so a coordinate type outside the listed ones
// compiles in the caller and fails only at link time.
template <class C>
void XLSetClipRectangle(XLStream* s, XLBox<C> box, uint8_t region);
void XLSetClipToPage(XLStream* s);
void XLSetClipMode(XLStream* s, uint8_t mode);
// Works the other way round from XLSetClipReplace: the clip path becomes the current path,
// replacing what was built so far.
void XLSetPathToClip(XLStream* s);
void XLSetColorSpace(XLStream* s, uint8_t space);
void XLSetColorSpacePalette(XLStream* s, uint8_t space, uint8_t depth, const uint8_t* palette, uint32_t length);
// The bracketed sizes are not checked, because an array parameter is a pointer in C++. The caller
// must supply all six or two values itself.
void XLSetColorSpaceColorimetric(XLStream* s, uint8_t kind, const float gamma[6], const float whitePoint[2],
                                 const float red[6], const float green[6]);
void XLSetColorSpaceExtended(XLStream* s, uint8_t kind, const float values[6]);
template <class C>
void XLSetCursor(XLStream* s, XLXY<C> point);
void XLSetCursorMeasured(XLStream* s, uint8_t measure, XLXY<float> unitsPerMeasure);
template <class C>
void XLSetCursorRel(XLStream* s, XLXY<C> point);
void XLSetHalftoneMethodDither(XLStream* s, XLXY<uint16_t> size, uint8_t depth, uint8_t dataType);
void XLSetHalftoneMethodDither(XLStream* s, XLXY<uint16_t> size, uint8_t depth, uint8_t dataType,
                               XLXY<uint16_t> origin);
void XLSetHalftoneMethodByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster);
void XLSetHalftoneMethodByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster,
                                 XLXY<uint16_t> origin);
void XLSetHalftoneMethodDevice(XLStream* s, uint8_t matrix);
void XLSetFillMode(XLStream* s, uint8_t mode);
// The dashes alternate drawn and skipped lengths, and the count is the number of values: one dash
// with one gap makes 2.
void XLSetLineDash(XLStream* s, const uint16_t* dashes, uint32_t count, uint16_t offset);
void XLSetLineDash(XLStream* s, const uint16_t* dashes, uint32_t count);
void XLSetLineDashSolid(XLStream* s);
void XLSetLineCap(XLStream* s, uint8_t cap);
void XLSetLineJoin(XLStream* s, uint8_t join);
void XLSetMiterLimit(XLStream* s, uint16_t limit);
void XLSetMiterLimit(XLStream* s, float limit);
// Puts the CTM back to the page's default. The origin, rotation and scale calls each modify the
// CTM in force, so they accumulate and their order matters: after a scale of 2, an origin of (100,
// 100) shifts by 200 default units.
void XLSetPageDefaultCTM(XLStream* s);
template <class C>
void XLSetPageOrigin(XLStream* s, XLXY<C> origin);
void XLSetPageRotation(XLStream* s, int16_t angle);
void XLSetPageRotation(XLStream* s, float angle);
void XLSetPageScale(XLStream* s, XLXY<float> scale);
void XLSetPatternTxMode(XLStream* s, uint8_t mode);
void XLSetSourceTxMode(XLStream* s, uint8_t mode);
void XLSetPenWidth(XLStream* s, uint16_t width);
void XLSetPenWidth(XLStream* s, float width);
void XLSetROP(XLStream* s, uint8_t rop);
void XLSetNeutralAxis(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster);
void XLSetNeutralAxisText(XLStream* s, uint8_t value);
void XLSetNeutralAxisVector(XLStream* s, uint8_t value);
void XLSetNeutralAxisRaster(XLStream* s, uint8_t value);
void XLSetNeutralAxisAll(XLStream* s, uint8_t value);
void XLSetColorTrapping(XLStream* s, uint8_t value);
void XLSetAdaptiveHalftoningByObject(XLStream* s, uint8_t text, uint8_t vector, uint8_t raster);
void XLSetAdaptiveHalftoningAll(XLStream* s, uint8_t value);

// Brush and pen sources (SetBrushSource and SetPenSource take the same forms).
void XLSetBrushSourceGray(XLStream* s, uint8_t level);
// Full scale is 1.0 here but 255 in the uint8_t form, so the overload chosen also decides the
// range of the value.
void XLSetBrushSourceGray(XLStream* s, float level);
// With no brush the insides of later shapes stay unpainted, while their outlines still follow the
// pen.
void XLSetBrushSourceNull(XLStream* s);
// The id must be one already defined through XLBeginRastPattern or XLBeginRastPattern32.
void XLSetBrushSourcePattern(XLStream* s, int16_t patternId);
void XLSetBrushSourcePattern(XLStream* s, XLXY<uint16_t> destinationSize, int16_t patternId);
// The colour form has to agree with the colour space in effect: RGB values under a gray colour
// space are a mismatch that the printer reports as an error.
void XLSetBrushSourceRGB(XLStream* s, const uint8_t rgb[3]);
void XLSetBrushSourceRGB(XLStream* s, const float rgb[3]);
void XLSetBrushSourcePrimary(XLStream* s, uint8_t depth, const uint8_t* primaries, uint32_t count);
void XLSetPenSourceGray(XLStream* s, uint8_t level);
void XLSetPenSourceGray(XLStream* s, float level);
void XLSetPenSourceNull(XLStream* s);
void XLSetPenSourcePattern(XLStream* s, int16_t patternId);
void XLSetPenSourcePattern(XLStream* s, XLXY<uint16_t> destinationSize, int16_t patternId);
void XLSetPenSourceRGB(XLStream* s, const uint8_t rgb[3]);
void XLSetPenSourceRGB(XLStream* s, const float rgb[3]);
void XLSetPenSourcePrimary(XLStream* s, uint8_t depth, const uint8_t* primaries, uint32_t count);

// Paths and primitives.
void XLNewPath(XLStream* s);
void XLCloseSubPath(XLStream* s);
// Fills the current path with the brush and strokes it with the pen. Shape calls whose names end
// in Path only add to that path, whereas XLChord, XLPie, XLEllipse, XLRectangle and
// XLRoundRectangle paint at once.
void XLPaintPath(XLStream* s);
// The box bounds the whole ellipse. The start and end points need not lie on the curve: the lines
// from the centre through them mark where the arc begins and ends.
template <class C>
void XLArcPath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end, uint8_t direction);
// The curve starts at the cursor, so XLSetCursor or an earlier path call must have placed it.
template <class C>
void XLBezierPath(XLStream* s, XLXY<C> control1, XLXY<C> control2, XLXY<C> end);
// The points follow as embedded data.
void XLBezierPathPoints(XLStream* s, uint16_t pointCount, uint8_t pointType);
// The count is in points, not curves, so it is a multiple of three: two segments give 6 points,
// which take 24 bytes as 16-bit pairs.
void XLBezierRelPath(XLStream* s, uint16_t pointCount, uint8_t pointType);
template <class C>
void XLBezierRelPath(XLStream* s, XLXY<C> control1, XLXY<C> control2, XLXY<C> end);
template <class C>
void XLChord(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end);
template <class C>
void XLChordPath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end);
template <class C>
void XLPie(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end);
template <class C>
void XLPiePath(XLStream* s, XLBox<C> box, XLXY<C> start, XLXY<C> end);
template <class C>
void XLEllipse(XLStream* s, XLBox<C> box);
template <class C>
void XLEllipsePath(XLStream* s, XLBox<C> box);
template <class C>
void XLRectangle(XLStream* s, XLBox<C> box);
template <class C>
void XLRectanglePath(XLStream* s, XLBox<C> box);
// Box and ellipse dimension types: (int16_t, uint16_t), (uint16_t, uint16_t),
// (int32_t, uint32_t) and (float, float) for RoundRectangle; (int32_t, int32_t) in place
// of the third for RoundRectanglePath.
template <class C, class D>
void XLRoundRectangle(XLStream* s, XLBox<C> box, XLXY<D> ellipse);
template <class C, class D>
void XLRoundRectanglePath(XLStream* s, XLBox<C> box, XLXY<D> ellipse);
template <class C>
void XLLinePath(XLStream* s, XLXY<C> end);
// The points follow as embedded data.
void XLLinePathPoints(XLStream* s, uint16_t pointCount, uint8_t pointType);
void XLLineRelPath(XLStream* s, uint16_t pointCount, uint8_t pointType);
template <class C>
void XLLineRelPath(XLStream* s, XLXY<C> end);

// Text (Text) and text outlines (TextPath). In the X and Y forms spacing values that all
// lie in 0..255 go out as a ubyte array of their low bytes, others as s16; in the XY
// forms both arrays are s16. Each spacing array has as many values as the text.
void XLText8(XLStream* s, const uint8_t* text, uint32_t count);
void XLText16(XLStream* s, const uint16_t* text, uint32_t count);
// Spacings {10, 255} go out as bytes, while {10, 300} and {-1, 10} go out as s16, since one value
// outside the byte range decides for the whole array.
void XLText8X(XLStream* s, const uint8_t* text, uint32_t count, const int16_t* x);
void XLText8Y(XLStream* s, const uint8_t* text, uint32_t count, const int16_t* y);
void XLText8XY(XLStream* s, const uint8_t* text, uint32_t count, const int16_t* x, const int16_t* y);
void XLText16X(XLStream* s, const uint16_t* text, uint32_t count, const int16_t* x);
void XLText16Y(XLStream* s, const uint16_t* text, uint32_t count, const int16_t* y);
void XLText16XY(XLStream* s, const uint16_t* text, uint32_t count, const int16_t* x, const int16_t* y);
void XLTextPath8(XLStream* s, const uint8_t* text, uint32_t count);
void XLTextPath16(XLStream* s, const uint16_t* text, uint32_t count);
void XLTextPath8X(XLStream* s, const uint8_t* text, uint32_t count, const int16_t* x);
void XLTextPath8Y(XLStream* s, const uint8_t* text, uint32_t count, const int16_t* y);
void XLTextPath8XY(XLStream* s, const uint8_t* text, uint32_t count, const int16_t* x, const int16_t* y);
void XLTextPath16X(XLStream* s, const uint16_t* text, uint32_t count, const int16_t* x);
void XLTextPath16Y(XLStream* s, const uint16_t* text, uint32_t count, const int16_t* y);
void XLTextPath16XY(XLStream* s, const uint16_t* text, uint32_t count, const int16_t* x, const int16_t* y);

// Images and raster patterns.
struct XLImageHeader {
  uint8_t colorMapping;
  uint8_t colorDepth;
  uint32_t sourceWidth;
  uint32_t sourceHeight;
  // The size on the page in user units. The printer scales the source pixels to it, so it need not
  // match the source width and height.
  XLXY<uint32_t> destinationSize;
};
// u16 sizes; a width, height or destination that does not fit 16 bits records
// kXLValueOutOfRange (use the 32-bit form).
void XLBeginImage(XLStream* s, const XLImageHeader& header);
// Needed as soon as one size passes 65535, such as an image of 70000 lines.
void XLBeginImage32(XLStream* s, const XLImageHeader& header);
// The block's rows follow as embedded data. Lines are counted in source rows from 0, and each row
// is padded to a multiple of 4 bytes.
void XLReadImage(XLStream* s, uint16_t startLine, uint16_t blockHeight, uint8_t compressMode);
void XLReadImage32(XLStream* s, uint32_t startLine, uint32_t blockHeight, uint8_t compressMode);
// The last argument replaces the usual row padding of 4: a 5-byte row takes 8 bytes with 4, 6 with
// 2 and 5 with 1.
void XLReadImagePadded(XLStream* s, uint32_t startLine, uint32_t blockHeight, uint8_t compressMode,
                       uint8_t padBytesMultiple);
void XLEndImage(XLStream* s);
// The persistence tells the printer how long to keep the pattern, and so how long its id can be
// used by the brush and pen pattern calls.
void XLBeginRastPattern(XLStream* s, const XLImageHeader& header, int16_t patternId, uint8_t persistence);
void XLBeginRastPattern32(XLStream* s, const XLImageHeader& header, int16_t patternId);
void XLReadRastPattern(XLStream* s, uint16_t startLine, uint16_t blockHeight, uint8_t compressMode);
void XLReadRastPattern32(XLStream* s, uint32_t startLine, uint32_t blockHeight, uint8_t compressMode);
void XLEndRastPattern(XLStream* s);
// Opens the bracket in which ScanLineRel operators are written. XLEndScan must follow their data.
void XLBeginScan(XLStream* s);
void XLEndScan(XLStream* s);
