// The raster output of the PCL 5 writer: raster graphics placed on the page through the
// clip, images and user patterns through a raster pipeline that ends in the compressor
// the colour mode asks for, and their rows in blocks of row commands.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/bitmaps/GBitmap.h"
#include "model/graphics/GClip.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "writers/ExpandedBitmap.h"
#include "writers/GPatternPaint.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/Pcl5HalftoneScreen.h"
#include "writers/raster/GDeltaRowCompressor.h"
#include "writers/raster/GDitherMatrix.h"
#include "writers/raster/GMode5Compressor.h"
#include "writers/raster/GPackBitsCompressor.h"
#include "writers/raster/GRasterPipeline.h"
#include "writers/raster/GRawCompressor.h"

namespace {

// The values are the method numbers of the PCL "*b#M" command that WriteRasterStart sends.
enum Pcl5eCompression : int32_t { kPcl5eRaw = 0, kPcl5ePackBits = 2, kPcl5eDeltaRow = 3, kPcl5eAdaptive = 5 };

constexpr int32_t kPcl5eClipInside = 0;
constexpr int32_t kPcl5eClipOutside = 1;
// Rows whose bytes reach this many go by delta row (or PackBits) instead of adaptive
// compression.
constexpr int32_t kPcl5eAdaptiveRowLimit = 10837;
// A block of rows stays below this many bytes (a single longer row makes a block of
// its own).
constexpr size_t kPcl5eBlockLimit = 32512;
// The block limit plus one row prefix, reserved ahead so that ordinary blocks do not reallocate.
constexpr size_t kPcl5eBlockBytes = 32528;
// The largest row-command prefix: ESC, "*b", up to ten digits and "W".
constexpr size_t kPcl5eRowPrefixBytes = 16;
constexpr uint16_t kPcl5ePadMultiple = 1;

// NaN has no place in a clamp or an integer cast, so it becomes 0. Other values are limited and
// then cut towards zero: 40000 gives 32767 and 12.9 gives 12.
int16_t Pcl5eClamp16(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

// A negative scale can put the right edge left of the left one; sorting keeps the rectangle from
// turning inside out.
GRect Pcl5eOrdered(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Shared edges count as contained.
bool Pcl5eContains(const GRect& outer, const GRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

uint16_t GPcl5e::DrawRaster(GRasterGraphic* graphic) {
  if (graphic == nullptr) return TakeStatus();
  MPersistentObject* state = FindState(kGraphicStateId);
  auto* clip = state == nullptr ? nullptr : dynamic_cast<GClip*>(state->FindById(attr::kClip));
  auto* rectangles = dynamic_cast<GClipToRectangle*>(clip);
  // A clip of two or more rectangles is drawn by repeating the graphic once per rectangle, since
  // DrawRasterClipped reduces a clip to its bounds and would otherwise fill the gaps between them.
  // The first non-zero status ends the loop.
  if (rectangles == nullptr || rectangles->RectCount() < 2) return DrawRasterClipped(graphic, clip);
  for (uint32_t i = 0; i < rectangles->RectCount(); ++i) {
    const GClipToSingleRectangle single(rectangles->RectAt(i), rectangles->Region(), rectangles->FillRule(),
                                        attr::kClip);
    if (const uint16_t status = DrawRasterClipped(graphic, &single); status != 0) return status;
  }
  return TakeStatus();
}

// The printable area in the graphic's own coordinates.
GRect GPcl5e::RasterPageRect(const GRasterGraphic& graphic, const PageTransform& t) const {
  // Without media the area starts at zero and reaches to 32767, the largest coordinate a GRect
  // holds.
  const GPoint origin = currentMedia_ == nullptr ? GPoint{} : currentMedia_->PrintableOrigin();
  const GPoint extent = currentMedia_ == nullptr ? GPoint{32767, 32767} : currentMedia_->PrintableExtent();
  const double left = static_cast<double>(origin.x) - t.translateX;
  const double top = static_cast<double>(origin.y) - t.translateY;
  // A pre-scaled graphic is already in page units and needs just the shift: origin 100,
  // translation 40 and extent 3000 give 60 to 3060.
  if (graphic.IsPreScaled() != 0) {
    return Pcl5eOrdered(Pcl5eClamp16(left), Pcl5eClamp16(top), Pcl5eClamp16(left + extent.x),
                        Pcl5eClamp16(top + extent.y));
  }
  return Pcl5eOrdered(Pcl5eClamp16(left), Pcl5eClamp16(top), Pcl5eClamp16(extent.x / t.scaleX + left),
                      Pcl5eClamp16(extent.y / t.scaleY + top));
}

uint16_t GPcl5e::DrawRasterClipped(GRasterGraphic* graphic, const GClip* clip) {
  // PCL has to be entered before the paint is selected, because the selection picks its commands
  // by the current language.
  EnterPclMode(kSourceTransparencyBit | kTransparencyBit | kLogicalOperationBit, false);
  SelectPaintForRaster();
  const PageTransform t = GetPageTransform();
  const bool preScaled = graphic->IsPreScaled() != 0;
  GRect clipRect = RasterPageRect(*graphic, t);
  GRect bounds;
  // Bounds narrow the area only for a clip that keeps its inside. For one that keeps its outside,
  // they describe the part cut away.
  if (clip != nullptr && clip->Region() != kPcl5eClipOutside && clip->Bounds(bounds) != 0) {
    clipRect = bounds.Intersect(clipRect);
    if (clipRect.IsEmpty()) return TakeStatus();
  }
  GRect source = graphic->GetSourceRect();
  GRect destination = graphic->GetDestinationRect();
  const GClipToSingleRectangle fit(clipRect, kPcl5eClipInside, 1, attr::kClip);
  if (graphic->ComputeClippedRect(&fit, source, destination) == 0) {
    destination = clipRect.Intersect(graphic->GetDestinationRect());
  }
  if (source.IsEmpty() || destination.IsEmpty()) return TakeStatus();
  // Edges are converted one by one, not as position plus width, so two images that share an edge
  // still share it after truncation. With translation 10 and scale 2, a left edge of 15 lands at
  // 40.
  const auto toPage = [&](const GRect& r) {
    if (preScaled) {
      return GRect{Pcl5eClamp16(r.left + t.translateX), Pcl5eClamp16(r.top + t.translateY),
                   Pcl5eClamp16(r.right + t.translateX), Pcl5eClamp16(r.bottom + t.translateY)};
    }
    return GRect{Pcl5eClamp16(std::trunc(t.translateX + r.left * static_cast<double>(t.scaleX))),
                 Pcl5eClamp16(std::trunc(t.translateY + r.top * static_cast<double>(t.scaleY))),
                 Pcl5eClamp16(std::trunc(t.translateX + r.right * static_cast<double>(t.scaleX))),
                 Pcl5eClamp16(std::trunc(t.translateY + r.bottom * static_cast<double>(t.scaleY)))};
  };
  destination = toPage(destination);
  // A clip can vanish on the page: at scale 0.1 the edges 10 and 14 both truncate to 1, and
  // nothing is drawn.
  if (!toPage(clipRect).IsEmpty()) {
    // No clip is passed on, because source and destination have already been cut to it.
    WriteImage(graphic->GetBitmap(), nullptr, source, destination, 0, 0, preScaled ? 1 : 0);
  }
  return TakeStatus();
}

// The header announces its own bytes plus the rows, and the rows must follow in exactly that
// number. In the managed form the header has 8 bytes: 20 by 20 pixels at 4 bits make 10 * 20 + 8 =
// 208. The monochrome form has 12, since it also carries the resolution twice.
void GPcl5e::WritePatternHeader(int16_t patternId, int32_t width, int32_t height, uint8_t bitsPerPixel) {
  EnterPclMode(0, false);
  const bool managed = state_.colourMode == kGreyMode || state_.colourMode == kColourMode;
  Send(managed ? "#1b*c%fA%A0G#1b*c%fBE*7+8/iC*8+%A0W#01#00%fE%H1#00%fC%I2%fB%I2"
               : "#1b*c%fA%A0G#1b*c%fB7+8/iC*12+%A0W#14#00#01#00%fC%I2%fB%I2%fD%I2%fD%I2",
       {patternId, width, height, state_.xResolution, bitsPerPixel});
}

void GPcl5e::WriteRasterStart(const GRect& destination, int32_t width, int32_t height, bool forcedScaling,
                              int32_t compressionMode) {
  // The PCL cursor counts from the logical page's left edge, while the destination is measured
  // from the paper's. Edge to edge, the two agree.
  const int32_t originX = state_.edgeToEdge != 0 ? 0 : LogicalPageLeft();
  // The raster start commands begin at the cursor, so it has to be in place before they go out.
  MoveCursor(static_cast<int16_t>(destination.left - originX), destination.top, true, true);
  if (state_.rasterPresentationPending != 0) {
    Send("#1B*r0F");
    state_.rasterPresentationPending = 0;
  }
  std::string text;
  // The monochrome form names no height and no destination size, so the rows must arrive at final
  // size. WriteImage therefore forces scaling in that mode.
  if (state_.colourMode != kGreyMode && state_.colourMode != kColourMode) {
    text = "#1B*r%fB%A0s1A";
  } else if (forcedScaling) {
    // The driver has scaled the rows, so the start command asks for no scaling by the printer.
    text = "#1B*r%fB%A0s%fC%A0t1A";
  } else {
    // Here the printer scales, and the destination size is given in 1/720 inch: 1200 dots at 600
    // dots per inch become 720 * 1200 / 600 = 1440.
    text = "#1B*t%f720D*A/%F1h%f720E*A/%F1V#1B*r%fB%A0s%fC%A0t3A";
  }
  text += compressionMode == kPcl5eDeltaRow ? "#1B*b3M" : compressionMode == kPcl5eAdaptive ? "#1B*b5M" : "#1B*b2M";
  Send(text, {state_.xResolution, width, height, destination.Width(), destination.Height()});
}

// Rows go out in blocks: a raster row behind its own row command, adaptive rows one
// after another behind one command for the block (whose seed row starts again), pattern
// rows as they are. A line the pipeline repeats goes into the block as often as it
// stands for. A pattern whose pipeline fails is completed with zero rows, so that the
// printer receives the bytes its header announced.
void GPcl5e::WriteRasterBlocks(GRasterPipeline& pipeline, bool pattern, int32_t compressionMode,
                               GMode5Compressor* adaptive) {
  const int32_t height = pipeline.GetRect().Height();
  const bool rowCommands = !pattern && compressionMode != kPcl5eAdaptive;
  std::vector<uint8_t> block;
  block.reserve(kPcl5eBlockBytes);
  std::vector<uint8_t> line(std::max<uint32_t>(pipeline.LineBytes(), 1));
  GRasterLine fetched;
  // How often the fetched line still has to be written. It lives outside the block loop, so a line
  // that did not fit is kept and opens the next block without being fetched again.
  uint32_t pendingRepeats = 0;
  int32_t sent = 0;
  bool failed = false;
  uint8_t prefix[kPcl5eRowPrefixBytes];
  while (sent < height && !failed) {
    block.clear();
    while (sent < height) {
      if (pendingRepeats == 0) {
        int32_t status = pipeline.GetLine(line, fetched);
        // The buffer grows while the pipeline asks for more than it holds. Once the buffer has
        // LineBytes, the loop ends whatever the status.
        while (status == GRasterStage::kNeedLargerBuffer && line.size() < pipeline.LineBytes()) {
          line.resize(pipeline.LineBytes());
          status = pipeline.GetLine(line, fetched);
        }
        if (status != GRasterStage::kOk) {
          failed = true;
          break;
        }
        pendingRepeats = std::max<uint32_t>(fetched.repeatCount, 1);
      }
      const size_t bytes = std::min<size_t>(fetched.byteCount, line.size());
      // The prefix is counted at its largest size, so the estimate can be too high but not too
      // low. An empty block skips the limit test and takes a row of any length.
      const size_t needed = bytes + (rowCommands ? kPcl5eRowPrefixBytes : 0);
      if (!block.empty() && block.size() + needed >= kPcl5eBlockLimit) break;
      if (rowCommands) {
        template_.SetTemplate("#1B*b%fA%A0W");
        template_.SetRegisters({static_cast<int32_t>(bytes)});
        const PclTemplateResult made = template_.RunToBuffer(prefix);
        block.insert(block.end(), prefix, prefix + made.count);
      }
      block.insert(block.end(), line.begin(), line.begin() + static_cast<ptrdiff_t>(bytes));
      // One emission can stand for several lines, so progress is counted in lines of the image,
      // not in emissions.
      sent += std::max<int32_t>(fetched.linesPerEmission, 1);
      --pendingRepeats;
    }
    // The first fetch for this block failed, so there is nothing to send. After a later failure,
    // the rows already gathered still go out.
    if (block.empty()) break;
    if (!pattern && compressionMode == kPcl5eAdaptive) {
      Send("#1B*b%fA%A0W", {static_cast<int32_t>(block.size())});
      if (adaptive != nullptr) adaptive->ResetSeedRow();
    }
    SendRaw(block.data(), block.size());
  }
  if (pattern && sent < height) {
    const GRect rect = pipeline.GetRect();
    // The same rounding as in the pattern header. At 20 pixels and 4 bits a row has 10 bytes, so 5
    // rows short means 50 zero bytes.
    const size_t rowBytes = (static_cast<size_t>(rect.Width()) * pipeline.BitsPerPixel() + 7) / 8;
    const std::vector<uint8_t> zeros(rowBytes * static_cast<size_t>(height - sent));
    SendRaw(zeros.data(), zeros.size());
  }
}

// Chooses how the source is read and scaled, then a compressor, then builds the pipeline. A
// pattern goes out behind a pattern header, an image between raster start and end commands. An
// empty destination sends nothing.
void GPcl5e::WriteImage(const GBitmap& bitmap, const GClip* clip, GRect source, GRect destination, int32_t patternFlag,
                        int16_t patternId, int32_t preScaled) {
  if (destination.left == destination.right || destination.top == destination.bottom) return;
  const bool pattern = patternFlag != 0;
  const bool managed = state_.colourMode == kGreyMode || state_.colourMode == kColourMode;
  const GBitmap working = ExpandedBitmap(bitmap);
  const int32_t bits = working.BitsPerPixel();
  int32_t sourceMode = kPlainSource;
  int32_t policy = kScaleWhenSmaller;
  // A pattern header has room for the cell's pixels but not for a destination size, so the driver
  // must do the scaling.
  bool forceScaling = pattern;
  if (state_.colourMode == kColourMode) {
    sourceMode = kColorSource;
  } else if (!managed) {
    sourceMode = preScaled != 0 ? kInvertedDataSource : kInvertedSource;
    // Pre-scaled bitmaps of 1 or 4 bits are the monochrome case not sent through halftoning
    // regardless of size.
    policy = preScaled != 0 && (bits == 1 || bits == 4) ? kScaleWhenSmaller : kAlwaysHalftone;
    forceScaling = true;
  }
  // A clip the printer cannot apply to an image it scales itself makes the driver scale.
  GRect clipBounds;
  if (managed && clip != nullptr &&
      (clip->Region() != kPcl5eClipInside ||
       (clip->Bounds(clipBounds) != 0 && !Pcl5eContains(clipBounds, destination)))) {
    forceScaling = true;
  }
  pipeline::JobDriver* driver = GetJobDriver();
  const bool rasterMode = driver != nullptr && driver->IsRasterMode(0) != 0;
  int32_t compression = kPcl5ePackBits;
  std::unique_ptr<GRasterStage> compressor;
  GMode5Compressor* adaptive = nullptr;
  if (pattern) {
    compression = kPcl5eRaw;
    compressor = std::make_unique<GRawCompressor>(kPcl5ePadMultiple, 0);
  } else if (!managed) {
    compressor = std::make_unique<GPackBitsCompressor>(kPcl5ePadMultiple, 0);
  } else if (working.Bounds().Width() * bits / 8 < kPcl5eAdaptiveRowLimit && !rasterMode) {
    compression = kPcl5eAdaptive;
    auto stage = std::make_unique<GMode5Compressor>(kPcl5ePadMultiple, 0);
    // The stage moves into the pipeline, and this pointer stays behind so that WriteRasterBlocks
    // can reach it. It must not be used after the pipeline is gone.
    adaptive = stage.get();
    compressor = std::move(stage);
  } else if (bits == 1) {
    compressor = std::make_unique<GPackBitsCompressor>(kPcl5ePadMultiple, 0);
  } else {
    compression = kPcl5eDeltaRow;
    compressor = std::make_unique<GDeltaRowCompressor>(kPcl5ePadMultiple, 0, 0);
  }
  const GrayConversion gray = driver != nullptr ? driver->GetGrayConversion() : model::SelectedGrayConversion();
  // Rows the driver halftones are screened with the job's matrix or the writer's own.
  GDitherMatrix* matrix = policy == kAlwaysHalftone ? &HalftoneMatrix() : ditherMatrix_;
  GRect placed = destination;
  GRasterPipeline pipeline(source, placed, clip, working, sourceMode, policy, matrix, std::move(compressor),
                           forceScaling ? 1 : 0, gray);
  // Checked before the header or start command, so that the printer is not left waiting for rows.
  if (!pipeline.IsBuilt()) return;
  // The palette must be in place before the rows that index it, and its depth is the pipeline's,
  // which can differ from the bitmap's.
  if (managed) (void)ConfigureImagePalette(pipeline.Palette(), pipeline.BitsPerPixel(), patternFlag);
  const GRect rect = pipeline.GetRect();
  if (pattern) {
    WritePatternHeader(patternId, rect.Width(), rect.Height(), pipeline.BitsPerPixel());
  } else {
    WriteRasterStart(placed, rect.Width(), rect.Height(), forceScaling, compression);
  }
  WriteRasterBlocks(pipeline, pattern, compression, adaptive);
  if (!pattern) {
    Send("#1B*rC");
    // The raster has moved the printer's cursor, so the remembered position no longer holds on
    // either axis.
    state_.cursorXUnknown = 1;
    state_.cursorYUnknown = 1;
  }
}

// The job's matrix wins. Otherwise the writer's own screen is made on first use and made again
// when either resolution changes, which ends the life of references returned earlier.
GDitherMatrix& GPcl5e::HalftoneMatrix() {
  if (ditherMatrix_ != nullptr) return *ditherMatrix_;
  if (ownScreen_ == nullptr || ownScreen_->XResolution() != state_.xResolution ||
      ownScreen_->YResolution() != state_.yResolution) {
    ownScreen_ =
        std::make_unique<GDitherMatrix>(pcl5screen::MakeRoundDotScreen(state_.xResolution, state_.yResolution));
  }
  return *ownScreen_;
}

int32_t GPcl5e::DefinePattern(GPaint* paint, int16_t patternId, uint8_t& objectType) {
  auto* patternPaint = dynamic_cast<GPatternPaint*>(paint);
  const GBitmap* bitmap = patternPaint == nullptr ? nullptr : patternPaint->Bitmap();
  // Nothing is downloaded without a usable bitmap, and objectType keeps the value the caller gave
  // it.
  if (bitmap == nullptr) return 0;
  const GRect bounds = bitmap->Bounds();
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return 0;
  const bool managed = state_.colourMode == kGreyMode || state_.colourMode == kColourMode;
  const bool scales =
      patternPaint->ScalesToDevice() != 0 || (state_.patternScaling != 0 && patternPaint->KeepsCellSize() == 0);
  int32_t factor = 1;
  // Enlarges the cell for finer printers: 600 dots per inch give 600 / 300 = 2 in managed output
  // and 600 / 150 = 4 in monochrome. Below the base resolution the division gives 0, which is
  // raised to 1.
  if (scales) factor = std::max((state_.yResolution / (managed ? 300 : 150)) & 0xFF, 1);
  // The cell is square, its side taken from the shorter dimension: 8 by 8 with factor 4 becomes 32
  // by 32. The cap keeps the casts to 16 bits in range.
  const int32_t side = std::min({bounds.Height() * factor, bounds.Width() * factor, int32_t{32767}});
  const GBitmap drawn =
      state_.colourMode == kColourMode && bitmap->BitsPerPixel() >= 8 ? bitmap->ReduceToPalette() : *bitmap;
  WriteImage(drawn, nullptr, bounds, GRect{0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side)}, 1, patternId,
             0);
  // WriteImage may have changed the object type on the way, so it is read after the download.
  objectType = state_.objectTypeSent;
  return 1;
}
