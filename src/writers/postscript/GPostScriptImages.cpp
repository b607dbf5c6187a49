// Images, patterns, palettes and raster operations of the PostScript writer. The rows of
// an image come from a raster pipeline built for it and reach the printer as data blocks
// of the graphics procedure set's image and pattern procedures.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/bitmaps/GBitmap.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/bitmaps/GBitmapImp.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GClip.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GRasterOperation.h"
#include "model/media/GMedia.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "settings/coders/LzwExpansion.h"
#include "writers/GPatternPaint.h"
#include "writers/postscript/GPostScript.h"
#include "writers/raster/GPackBitsCompressor.h"
#include "writers/raster/GRasterPipeline.h"
#include "writers/raster/GRawCompressor.h"

namespace {

constexpr int32_t kGraySourceMode = 0;
constexpr int32_t kColourSourceMode = 3;
constexpr int32_t kUncompressed = 0;
constexpr int32_t kRunLengthCompression = 1;
constexpr uint16_t kFineResolution = 1200;
constexpr int32_t kDirectColours = 0;
constexpr int32_t kIndexedColours = 1;
constexpr int32_t kRefusedPalette = -1;
constexpr uint32_t kLargestPaletteBits = 8;
// Device resolution per pattern pixel at which a pattern is not enlarged.
constexpr uint16_t kPatternResolution = 150;

int16_t Fit16(double value) {
  // The comparison is negated so that NaN takes this branch as well. A zero scale in DrawRaster
  // gives infinity or NaN, and both become 32767. Negative values become 0 and fractions are cut,
  // so 12.9 gives 12.
  if (!(value < std::numeric_limits<int16_t>::max())) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(std::max(value, 0.0));
}

int32_t ColourDepth(uint32_t bitsPerPixel) {
  // The result is bits per component, not per pixel: 24-bit pixels give 8, for three components of
  // 8 bits each.
  if (bitsPerPixel <= 1) return 1;
  if (bitsPerPixel <= 4) return 4;
  return 8;
}

// Bytes of a row of `width` pixels at the depth, as the pipeline makes them.
uint32_t RowBytes(uint32_t bitsPerPixel, int32_t width) {
  // The product is taken in 64 bits so a wide row cannot overflow, then rounded up to whole bytes:
  // 10 pixels of 1 bit give 17 / 8 = 2 bytes. A negative width counts as 0.
  return static_cast<uint32_t>((uint64_t{bitsPerPixel} * static_cast<uint32_t>(std::max(width, 0)) + 7) / 8);
}

// A row of zero bytes as the data block carries it: as it is, or in run-length packets.
std::vector<uint8_t> BlankRow(uint32_t rowBytes, int32_t compression) {
  if (compression != kRunLengthCompression) return std::vector<uint8_t>(rowBytes, 0);
  std::vector<uint8_t> packets;
  for (uint32_t left = rowBytes; left > 0;) {
    // A PackBits repeat packet covers at most 128 bytes, its header being 257 minus the run. A row
    // of 300 zero bytes splits into 128, 128 and 44, giving the bytes 129 0 129 0 213 0.
    const uint32_t run = std::min<uint32_t>(left, 128);
    // A run of one cannot use the repeat form, since 257 - 1 does not fit in a byte. Header 0
    // announces a single literal byte instead.
    if (run == 1) packets.push_back(0);
    else packets.push_back(static_cast<uint8_t>(257 - run));
    packets.push_back(0);
    left -= run;
  }
  return packets;
}

// The pixels of an LZW-held bitmap expanded into a plain bitmap of the same description,
// or nothing when they do not expand to exactly the rows the bitmap declares (its stored
// data: a 32-bit little-endian length, then the codes).
std::optional<GBitmap> ExpandedBitmap(const GBitmap& bitmap) {
  const GBitmapImp* store = bitmap.Store();
  const uint8_t* data = bitmap.CompressedData();
  const uint32_t size = bitmap.CompressedSize();
  if (store == nullptr || data == nullptr || size < 4) return std::nullopt;
  const GBitmapImp::Fields& fields = store->StoredFields();
  // Each byte is widened before its shift so that the top one cannot run into a sign bit. The
  // bytes 10 27 00 00 (hexadecimal) give 10000.
  const uint32_t length = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                          uint32_t{data[3]} << 24;
  const uint64_t rows = static_cast<uint64_t>(std::max(fields.rectangle.Height(), 0));
  const uint64_t planes = std::max<uint64_t>(fields.planes, 1);
  const uint64_t rowStride = planes * fields.paddedRowBytes;
  // The very last plane row may come without its padding. With 3 rows, 2 planes, 5 bytes per row
  // and 8 when padded, the stride is 16 and the least length is 2 * 16 + 8 + 5 = 45, while the
  // full length is 48.
  const uint64_t least = rows == 0 ? 0 : (rows - 1) * rowStride + (planes - 1) * fields.paddedRowBytes + fields.rowBytes;
  // The declared length is checked before anything is expanded, so a wrong one cannot lead to a
  // bitmap whose rows reach past its data. A bitmap with no rows is refused here too, as any
  // non-zero length exceeds 0.
  if (length == 0 || length < least || length > rows * rowStride) return std::nullopt;
  std::vector<uint8_t> pixels = coders::ExpandLzw(std::span<const uint8_t>(data + 4, size - 4), length);
  if (pixels.empty()) return std::nullopt;
  GBitmapDescription description;
  description.ownsData = 1;
  // The pixels move to an array of their own because the vector is gone when this function
  // returns; ownsData marks the description as the owner of that array.
  description.data = new uint8_t[pixels.size()];
  std::copy(pixels.begin(), pixels.end(), description.data);
  description.dataSize = length;
  description.rowAlignment = fields.rowAlignment;
  description.rectangle = fields.rectangle;
  description.bits = fields.bits;
  description.planes = fields.planes;
  description.componentOrder = fields.componentOrder;
  // The palette is duplicated so that the expanded bitmap does not share the table of the bitmap
  // it came from.
  description.palette = bitmap.Palette() != nullptr ? new GPaletteTable(*bitmap.Palette()) : nullptr;
  description.bottomUp = fields.bottomUp;
  description.mirrored = fields.mirrored;
  description.masksGiven = fields.masksGiven;
  for (size_t i = 0; i < fields.channels.size(); ++i) description.channelMasks[i] = fields.channels[i].mask;
  description.bandSize = fields.bandSize;
  description.rowsPerBand = fields.rowsPerBand;
  description.bandWord = fields.bandWord;
  return GBitmap(description);
}

}  // namespace

uint16_t GPostScript::SetRasterOperation(GRasterOperation* operation) {
  SetCoordinateMode(kDeviceSpace);
  operation->SetChanged(0);
  // The low byte is the three-operand operation; a high byte of 0xA0 to 0xAF also asks
  // for a transparent source.
  if (operation->CodeKind() == 1) {
    const uint16_t code = operation->Code();
    output_->SetRasterOp(code & 0xFF);
    const bool transparent =
        code >= GRasterOperation::kTransparentCodesFirst && code <= GRasterOperation::kTransparentCodesLast;
    output_->SetTransparency(transparent ? 1 : 0);
  }
  return OutputStatus();
}

uint16_t GPostScript::DrawRaster(GRasterGraphic* graphic) {
  if (graphic == nullptr) return OutputStatus();
  SetCoordinateMode(kDeviceSpace);
  MPersistentObject* state = FindState(kGraphicStateId);
  // A mirroring transform has a negative scale; the page keeps its extent.
  const auto [xFactor, yFactor] = GraphicStateScale();
  const double xScale = std::fabs(xFactor);
  const double yScale = std::fabs(yFactor);
  const GPoint extent = currentMedia_ != nullptr ? currentMedia_->PrintableExtent()
                                                 : GPoint(std::numeric_limits<int16_t>::max(),
                                                          std::numeric_limits<int16_t>::max());
  // The page extent is divided by the scale to bring it into the coordinates the graphic is placed
  // in: an extent of 4800 at scale 2 gives 2400. Without a medium the extent starts from the
  // largest 16-bit value.
  const GRect page{0, 0, Fit16(extent.x / xScale), Fit16(extent.y / yScale)};
  GRect clipRect = page;
  auto* clip = dynamic_cast<GClip*>(state == nullptr ? nullptr : state->FindDerivedFrom(756));
  GRect bounds;
  // Only an interior clip with known bounds can narrow the area. The bounds of an exterior clip
  // enclose what is left out, so cutting to them would keep the wrong part; the whole page is used
  // instead.
  if (clip != nullptr && clip->Region() != kExterior && clip->Bounds(bounds) != 0) {
    clipRect = bounds.Intersect(page);
    if (clipRect.Width() == 0 || clipRect.Height() == 0) return OutputStatus();
  }
  // The area is wrapped as an interior clip because both ComputeClippedRect and WriteImage take a
  // clip. It is a local object passed by address, so it has to outlive both calls.
  const GClipToSingleRectangle single(clipRect, kInterior, kNonZeroWinding, 0);
  GRect source;
  GRect destination;
  (void)graphic->ComputeClippedRect(&single, source, destination);
  if (source.IsEmpty() || destination.IsEmpty()) return OutputStatus();
  GBitmap bitmap = graphic->GetBitmap();
  if (output_->RopNeedsMask() != 0 && bitmap.BitsPerPixel() >= 1) bitmap = bitmap.ReduceToPalette();
  (void)WriteImage(source, destination, &single, bitmap, 0, 0);
  return OutputStatus();
}

int32_t GPostScript::SetColorPalette(const GPaletteTable* palette, uint32_t bitsPerPixel) {
  // Without a palette, or with pixels deeper than 8 bits, the pixel values are colours themselves,
  // and only the colour space is set.
  if (palette == nullptr || bitsPerPixel > kLargestPaletteBits) {
    output_->SetColorSpace(1);
    return kDirectColours;
  }
  const uint32_t entries = 1u << bitsPerPixel;
  // More colours than the pixels can index is refused before anything is sent, which lets
  // WriteImage give up without leaving a half-written image.
  if (palette->EntryCount() > entries) return kRefusedPalette;
  // The table always has an entry for each possible pixel value, and entries the palette lacks
  // stay black. At 4 bits it holds 48 bytes; a palette of 5 colours fills the first 15.
  std::vector<uint8_t> bytes(3 * entries, 0);
  for (uint32_t i = 0; i < palette->EntryCount(); ++i) {
    const GRGBColor* color = palette->ColorAt(i);
    bytes[3 * i] = color->Red();
    bytes[3 * i + 1] = color->Green();
    bytes[3 * i + 2] = color->Blue();
  }
  output_->SetPalette(1, 8, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return kIndexedColours;
}

int32_t GPostScript::SetGrayPalette(const GPaletteTable* palette, uint32_t bitsPerPixel) {
  if (palette == nullptr || bitsPerPixel > kLargestPaletteBits) {
    output_->SetColorSpace(0);
    return kDirectColours;
  }
  const uint32_t entries = 1u << bitsPerPixel;
  if (palette->EntryCount() > entries) return kRefusedPalette;
  const pipeline::JobDriver* driver = GetJobDriver();
  const GrayConversion gray = driver != nullptr ? driver->GetGrayConversion() : &GrayFromRGBFixed;
  // One byte per entry is enough here, against three in SetColorPalette, since each colour is
  // reduced to a single gray level first.
  std::vector<uint8_t> bytes(entries, 0);
  for (uint32_t i = 0; i < palette->EntryCount(); ++i) {
    const GRGBColor* color = palette->ColorAt(i);
    bytes[i] = gray(color->Red(), color->Green(), color->Blue());
  }
  output_->SetPalette(0, 8, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return kIndexedColours;
}

// Exactly the rows the image declared: a pipeline that stops early is followed by blank
// rows, so that the procedure never reads the PostScript after the data as pixels.
void GPostScript::WriteRows(GRasterPipeline& pipeline, bool pattern, int32_t compression) {
  PSLIB& out = *output_;
  const GRect rect = pipeline.GetRect();
  const int32_t height = rect.Height();
  const std::vector<uint8_t> blank = BlankRow(RowBytes(pipeline.BitsPerPixel(), rect.Width()), compression);
  // The buffer has at least one byte even when the pipeline reports none.
  std::vector<uint8_t> line(std::max<uint32_t>(pipeline.LineBytes(), 1));
  std::vector<uint8_t> block;
  block.reserve(kImageBlockBytes);
  int32_t rows = 0;
  int32_t blockFirstRow = 0;
  bool firstBlock = true;
  // Patterns and images are framed differently. Each pattern block is complete in itself, with its
  // length, row range, and start and end of data. An image is opened once, on its first block, for
  // its full height; later blocks only continue the data, and the last one closes it.
  const auto sendBlock = [&](bool last) {
    if (pattern) {
      out.SetDataLength(static_cast<uint32_t>(block.size()));
      out.PatternBlock(blockFirstRow, rows - blockFirstRow, compression);
      out.BeginData(compression, false);
      out.WriteData(block.data(), static_cast<uint32_t>(block.size()));
      out.EndData(compression, true);
    } else {
      if (firstBlock) {
        out.SetDataLength(0);
        out.ImageBlock(0, height, compression);
        out.BeginData(compression, false);
      }
      out.WriteData(block.data(), static_cast<uint32_t>(block.size()));
      if (last) out.EndData(compression, true);
    }
    firstBlock = false;
    block.clear();
    // The next block begins at the row about to be added, so the ranges given to PatternBlock
    // follow on without gap or overlap.
    blockFirstRow = rows;
  };
  const auto addRow = [&](std::span<const uint8_t> bytes) {
    // The block is sent before a row that would fill it, so a row is never split between blocks. A
    // row that is larger than the limit by itself still goes out, alone in its block.
    if (!block.empty() && block.size() + bytes.size() >= kImageBlockBytes) sendBlock(false);
    block.insert(block.end(), bytes.begin(), bytes.end());
    ++rows;
  };
  bool sourceDone = false;
  while (rows < height) {
    GRasterLine produced;
    // Once the source has ended or failed, the pipeline is not asked again, and the remaining rows
    // come out blank.
    int32_t status = sourceDone ? GRasterStage::kFailed : pipeline.GetLine(line, produced);
    if (status == GRasterStage::kNeedLargerBuffer) {
      // The buffer grows by at least one byte even if the pipeline's stated size has not changed,
      // and the line is requested once more. If that fails too, the row counts as the end of the
      // source.
      line.resize(std::max<uint32_t>(pipeline.LineBytes(), static_cast<uint32_t>(line.size()) + 1));
      status = pipeline.GetLine(line, produced);
    }
    if (status != GRasterStage::kOk || produced.byteCount == 0) {
      sourceDone = true;
      addRow(blank);
      continue;
    }
    const std::span<const uint8_t> bytes(line.data(), produced.byteCount);
    // One produced line can stand for several rows: a repeat count of 3 with 2 lines per emission
    // gives 6, and a 0 in either counts as 1. The loop also stops at the declared height, so with
    // 8 of 10 rows written only 2 of those 6 are added.
    const int32_t copies = std::max<int32_t>(produced.repeatCount, 1) * std::max<int32_t>(produced.linesPerEmission, 1);
    for (int32_t i = 0; i < copies && rows < height; ++i) addRow(bytes);
  }
  // firstBlock covers an image that gave no bytes at all: it still gets one block, so its data is
  // opened and closed like any other.
  if (!block.empty() || firstBlock) sendBlock(true);
}

// Every refusal comes before the first output, so false means that nothing of the image or pattern
// was written. After BeginImage or BeginPattern the method always runs through to the matching
// end.
bool GPostScript::WriteImage(const GRect& source, const GRect& destinationIn, const GClip* clip,
                             const GBitmap& heldBitmap, int32_t pattern, int32_t transparent) {
  // An LZW-held bitmap that does not expand cleanly is used as it is.
  std::optional<GBitmap> expanded = heldBitmap.IsCompressed() != 0 ? ExpandedBitmap(heldBitmap) : std::nullopt;
  // This refers into expanded when there is one, so expanded has to stay alive for as long as the
  // pipeline is used.
  const GBitmap& bitmap = expanded ? *expanded : heldBitmap;
  const bool colour = colourOutput_ != 0;
  const int32_t sourceMode = colour ? kColourSourceMode : kGraySourceMode;
  int32_t policy = colour ? kScaleWhenSmaller : kHalftoneWhenSmaller;
  // Without a matrix the image is sent as it is rather than not at all.
  if (twoBitMode_ != 0 || xResolution_ == kFineResolution || yResolution_ == kFineResolution ||
      ditherMatrix_ == nullptr) {
    policy = kScaleWhenSmaller;
  }
  const bool runLength = pattern == 0 && imageCompression_ == 1;
  // This number and the final stage chosen below have to agree: WriteRows announces the number to
  // the printer and encodes its blank rows by it, while the stage encodes the real rows. Patterns
  // are never compressed.
  const int32_t compression = runLength ? kRunLengthCompression : kUncompressed;
  std::unique_ptr<GRasterStage> finalStage;
  if (runLength) finalStage = std::make_unique<GPackBitsCompressor>(1, 0);
  else finalStage = std::make_unique<GRawCompressor>(1, 0);
  const pipeline::JobDriver* driver = GetJobDriver();
  GRect destination = destinationIn;
  GRasterPipeline pipeline(source, destination, clip, bitmap, sourceMode, policy,
                           policy != kScaleWhenSmaller ? ditherMatrix_ : nullptr, std::move(finalStage), 0,
                           driver != nullptr ? driver->GetGrayConversion() : &GrayFromRGBFixed);
  if (!pipeline.IsBuilt()) return false;
  // The procedure set reads 1, 4 or 8 bits per component; rows of another depth would be
  // read as some other number of bytes.
  const uint32_t bits = pipeline.BitsPerPixel();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  const GPaletteTable* palette = pipeline.Palette();
  // A colour job still sends an image through the gray palette when its own palette holds only
  // grays, which takes one byte per entry instead of three.
  const bool gray = sourceMode == kGraySourceMode || (palette != nullptr && bits <= 8 && palette->IsGray() != 0);
  const int32_t mapping = gray ? SetGrayPalette(palette, bits) : SetColorPalette(palette, bits);
  if (mapping == kRefusedPalette) return false;
  PSLIB& out = *output_;
  out.MoveOrLine(destination.left, destination.top);
  // Keeps the writer's record of the current point in step with the move just sent.
  SetCurrent(destination.left, destination.top);
  const GRect produced = pipeline.GetRect();
  const int32_t depth = ColourDepth(bits);
  if (pattern == 0) {
    // Two sizes are passed: the rows and columns the pipeline really delivers, and the area they
    // are to cover on the page. The first must come from the pipeline, because WriteRows sends
    // exactly that many rows.
    out.BeginImage(mapping, depth, produced.Width(), produced.Height(), destination.Width(),
                   destination.Height());
  } else {
    out.BeginPattern(mapping, depth, produced.Width(), produced.Height(), destination.Width(),
                     destination.Height(), transparent);
  }
  WriteRows(pipeline, pattern != 0, compression);
  if (pattern == 0) out.EndImage();
  else out.EndPattern();
  return true;
}

int32_t GPostScript::DefinePattern(GPaint* paint, int32_t) {
  // The cast gives null for a null paint as well as for one that is not a pattern, so both end in
  // the 0 that makes the callers choose a null pen or brush.
  auto* patternPaint = dynamic_cast<GPatternPaint*>(paint);
  const GBitmap* bitmap = patternPaint == nullptr ? nullptr : patternPaint->Bitmap();
  if (bitmap == nullptr) return 0;
  const GRect bounds = bitmap->Bounds();
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return 0;
  SetCoordinateMode(kDeviceSpace);
  const int32_t transparent = patternPaint->KeepsCellSize() != 0 ? 1 : 0;
  int32_t ratio = 1;
  if (patternPaint->ScalesToDevice() != 0 || (patternScaling_ != 0 && transparent == 0)) {
    // At 600 dots per inch the ratio is 600 / 150 = 4, so each pattern pixel covers 4 device
    // pixels. Below 150 the division gives 0, which is raised to 1.
    ratio = std::max(yResolution_ / kPatternResolution, 1);
  }
  // The cell is square, with the shorter enlarged side as its edge: an 8 by 16 bitmap at ratio 4
  // gives min(32, 64) = 32.
  const int32_t side = std::min(bounds.Width() * ratio, bounds.Height() * ratio);
  const GRect cell{0, 0, Fit16(side), Fit16(side)};
  return WriteImage(bounds, cell, nullptr, *bitmap, 1, transparent) ? 1 : 0;
}
