/*
 * Names the operator and attribute codes and declares the lookups that decide which of them may be
 * written. XLWriteOperator and XLWriteAttribute pass a code through its lookup and record an error
 * when the answer is 0. The names are a subset of what the tables accept, and both enums convert
 * implicitly to the integers those writers take.
 */
#pragma once

#include <cstdint>

// The validity tables of the stream library: for each operator number and attribute id
// the byte written for it, the code itself when the library accepts it and 0 otherwise.
namespace xl {

// Takes a full 32-bit number, so a value above 255 is refused rather than cut down to some other
// operator.
uint8_t OperatorTableEntry(uint32_t number);
uint8_t AttributeTableEntry(uint32_t id);

// The operator bytes the library writes.
enum Op : uint8_t {
  // A new operator also needs its code inside a range of kOperatorTable, or XLWriteOperator
  // refuses it. The enums are unscoped, so a name must not occur in both.
  kBeginSession = 0x41, kEndSession = 0x42, kBeginPage = 0x43, kEndPage = 0x44,
  kVendorUnique = 0x46, kComment = 0x47, kOpenDataSource = 0x48, kCloseDataSource = 0x49,
  kEchoComment = 0x4A, kQuery = 0x4B,
  kBeginFontHeader = 0x4F, kReadFontHeader = 0x50, kEndFontHeader = 0x51, kBeginChar = 0x52,
  kReadChar = 0x53, kEndChar = 0x54, kRemoveFont = 0x55, kSetCharAttributes = 0x56,
  kSetColorTreatment = 0x58, kBeginStream = 0x5B, kReadStream = 0x5C, kEndStream = 0x5D,
  kExecStream = 0x5E, kRemoveStream = 0x5F, kPopGS = 0x60, kPushGS = 0x61,
  kSetClipReplace = 0x62, kSetBrushSource = 0x63, kSetCharAngle = 0x64, kSetCharScale = 0x65,
  kSetCharShear = 0x66, kSetClipIntersect = 0x67, kSetClipRectangle = 0x68, kSetClipToPage = 0x69,
  kSetColorSpace = 0x6A, kSetCursor = 0x6B, kSetCursorRel = 0x6C, kSetHalftoneMethod = 0x6D,
  kSetFillMode = 0x6E, kSetFont = 0x6F, kSetLineDash = 0x70, kSetLineCap = 0x71,
  kSetLineJoin = 0x72, kSetMiterLimit = 0x73, kSetPageDefaultCTM = 0x74, kSetPageOrigin = 0x75,
  kSetPageRotation = 0x76, kSetPageScale = 0x77, kSetPatternTxMode = 0x78, kSetPenSource = 0x79,
  kSetPenWidth = 0x7A, kSetROP = 0x7B, kSetSourceTxMode = 0x7C, kSetCharBoldValue = 0x7D,
  // The table also accepts 0x82, which has no name here, and refuses 0x83.
  kSetNeutralAxis = 0x7E, kSetClipMode = 0x7F, kSetPathToClip = 0x80, kSetCharSubMode = 0x81,
  kCloseSubPath = 0x84, kNewPath = 0x85, kPaintPath = 0x86,
  kArcPath = 0x91, kSetColorTrapping = 0x92, kBezierPath = 0x93, kSetAdaptiveHalftoning = 0x94,
  kBezierRelPath = 0x95, kChord = 0x96, kChordPath = 0x97, kEllipse = 0x98, kEllipsePath = 0x99,
  kLinePath = 0x9B, kLineRelPath = 0x9D, kPie = 0x9E, kPiePath = 0x9F, kRectangle = 0xA0,
  kRectanglePath = 0xA1, kRoundRectangle = 0xA2, kRoundRectanglePath = 0xA3,
  kText = 0xA8, kTextPath = 0xA9,
  kBeginImage = 0xB0, kReadImage = 0xB1, kEndImage = 0xB2, kBeginRastPattern = 0xB3,
  // 0xB7, between kBeginScan and kEndScan, is refused, so the codes of a group cannot be assumed
  // to be consecutive.
  kReadRastPattern = 0xB4, kEndRastPattern = 0xB5, kBeginScan = 0xB6, kEndScan = 0xB8,
  kScanLineRel = 0xB9, kPassThrough = 0xBF,
};

// The attribute ids the library writes.
enum Attr : uint8_t {
  // Ids overlap operator codes: 0x41 is kArcDirection here and kBeginSession above. The compiler
  // does not object to the wrong enum, and the lookup may accept it.
  kPaletteDepth = 0x02, kColorSpace = 0x03, kNullBrush = 0x04, kNullPen = 0x05, kPaletteData = 0x06,
  kPatternSelectID = 0x08, kGrayLevel = 0x09, kRGBColor = 0x0B, kNewDestinationSize = 0x0D,
  kPrimaryArray = 0x0E, kPrimaryDepth = 0x0F,
  kColorimetric1 = 0x11, kColorimetric2 = 0x12, kColorimetric3 = 0x13, kColorimetric4 = 0x14,
  kColorimetric5 = 0x15, kColorSpaceExtra1 = 0x16, kColorSpaceExtra2 = 0x17, kColorSpaceExtra3 = 0x18,
  kColorSpaceExtra4 = 0x19, kColorSpaceExtra5 = 0x1A, kColorSpaceExtra6 = 0x1B,
  kAllObjectTypes = 0x1D, kTextObjects = 0x1E, kVectorObjects = 0x1F, kRasterObjects = 0x20,
  kDeviceMatrix = 0x21, kDitherMatrixDataType = 0x22, kDitherOrigin = 0x23,
  kMediaSize = 0x25, kMediaSource = 0x26, kMediaType = 0x27, kOrientation = 0x28, kPageAngle = 0x29,
  kPageOrigin = 0x2A, kPageScale = 0x2B, kROP3 = 0x2C, kTxMode = 0x2D, kCustomMediaSize = 0x2F,
  kCustomMediaSizeUnits = 0x30, kPageCopies = 0x31, kDitherMatrixSize = 0x32, kDitherMatrixDepth = 0x33,
  kSimplexPageMode = 0x34, kDuplexPageMode = 0x35,
  // 0x37 to 0x40 are refused; 0x36 is accepted without a name.
  kArcDirection = 0x41, kBoundingBox = 0x42, kDashOffset = 0x43, kEllipseDimension = 0x44,
  kEndPoint = 0x45, kFillMode = 0x46, kLineCapStyle = 0x47, kLineJoinStyle = 0x48, kMiterLength = 0x49,
  kLineDashStyle = 0x4A, kPenWidth = 0x4B, kPoint = 0x4C, kNumberOfPoints = 0x4D, kSolidLine = 0x4E,
  kStartPoint = 0x4F, kPointType = 0x50, kControlPoint1 = 0x51, kControlPoint2 = 0x52,
  kClipRegion = 0x53, kClipMode = 0x54,
  // 0x55 to 0x60 are refused, while 0x61 passes the table unnamed.
  kColorDepth = 0x62, kBlockHeight = 0x63, kColorMapping = 0x64, kCompressMode = 0x65,
  kDestinationSize = 0x67, kPatternPersistence = 0x68, kPatternDefineID = 0x69, kSourceHeight = 0x6B,
  // kNumberOfScanLines is the last id before a gap: 0x74 to 0x77 are refused.
  kSourceWidth = 0x6C, kStartLine = 0x6D, kPadBytesMultiple = 0x6E, kNumberOfScanLines = 0x73,
  kColorTreatment = 0x78, kCommentData = 0x81, kDataOrg = 0x82, kMeasure = 0x86, kSourceType = 0x88,
  kUnitsPerMeasure = 0x89, kQueryKey = 0x8A, kStreamName = 0x8B, kStreamDataLength = 0x8C,
  kPCLSelectFont = 0x8D, kErrorReport = 0x8F, kVUExtension = 0x91, kVUDataLength = 0x92,
  kVUAttribute1 = 0x93, kVUAttribute2 = 0x94, kVUAttribute3 = 0x95, kVUAttribute4 = 0x96,
  kVUAttribute5 = 0x97, kVUAttribute6 = 0x98, kVUAttribute7 = 0x99, kVUAttribute8 = 0x9A,
  kVUAttribute9 = 0x9B,
  // The unnamed ids 0x9C to 0xA0 before this group are accepted by the table.
  kCharAngle = 0xA1, kCharCode = 0xA2, kCharDataSize = 0xA3, kCharScale = 0xA4, kCharShear = 0xA5,
  kCharSize = 0xA6, kFontHeaderLength = 0xA7, kFontName = 0xA8, kFontFormat = 0xA9, kSymbolSet = 0xAA,
  // 0xAE, skipped between kWritingMode and kXSpacingData, is refused.
  kTextData = 0xAB, kCharSubModeArray = 0xAC, kWritingMode = 0xAD, kXSpacingData = 0xAF,
  kYSpacingData = 0xB0, kCharBoldValue = 0xB1,
};

}  // namespace xl
