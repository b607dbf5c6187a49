// Random runs of filled rectangles and other commands through the reducing filter. Each
// input record of 11 bytes is one command: a rectangle (with or without a pen, a clip to
// a rectangle inside or outside, a raster operation), a page start or a page end.
//
// What must hold:
// - every command that is not a rectangle comes out once, in its order;
// - whenever the filter holds nothing, what came out paints the same picture as what went
//   in (a 32 x 32 canvas, each rectangle painted through its raster operation over
//   pattern and destination, within its clip);
// - a rectangle the filter made is normalised and carries a colour;
// - the filter never holds more than its work limit.

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/marking/GReducingFilter.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace {

// One byte of kind, four of rectangle, one of code, one of colour and four of clip make the 11.
// DecodeRecord reads offsets 0 to 10, so this number and its offsets have to change together.
constexpr size_t kRecordBytes = 11;
constexpr size_t kMostRecords = 512;
constexpr int kSide = 32;
constexpr uint32_t kBackground = 0x808080;
// All four differ from the grey background, so a plain copy of any of them shows on the canvas.
constexpr uint32_t kColours[] = {0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF};
// These are values of the low three bits of the kind byte. The values 0 to 3 have no name and give
// a rectangle with neither pen nor clip.
enum RecordKind : uint8_t { kExteriorClip = 4, kInteriorClip = 5, kVisiblePen = 6, kOtherCommand = 7 };
// These bits lie above the low three, so they combine with any kind. kRegionLeftOpen changes
// something only for an interior clip, since an exterior one sets its region afterwards.
enum KindFlags : uint8_t { kNoRasterOperation = 0x10, kNoFillMode = 0x20, kRegionLeftOpen = 0x40 };

struct Record {
  uint8_t kind;
  GRect rect;
  uint8_t code;
  uint8_t colour;
  GRect clip;
};

// Maps a byte to -1 to 32, so that edges can fall one step outside the canvas on either side: 0
// gives -1, 33 gives 32 and 40 wraps round to 5.
int16_t Coordinate(uint8_t byte) { return static_cast<int16_t>(byte % (kSide + 2)) - 1; }

// The caller must have 11 readable bytes at this address. Edges are taken in whatever order the
// bytes give, so a rectangle or clip may be reversed or empty.
Record DecodeRecord(const uint8_t* at) {
  return Record{at[0],
                GRect{Coordinate(at[1]), Coordinate(at[2]), Coordinate(at[3]), Coordinate(at[4])},
                at[5],
                at[6],
                GRect{Coordinate(at[7]), Coordinate(at[8]), Coordinate(at[9]), Coordinate(at[10])}};
}

// Half of all selectors give one of two fixed codes: 0x5A inverts the destination by the pattern,
// 0xF0 copies the pattern. The others serve as the code themselves, with bit 7 repeated in bit 8,
// so 0x82 becomes 0x182.
uint16_t RasterCode(uint8_t selector) {
  switch (selector & 3) {
    case 0: return 0x5A;
    case 1: return 0xF0;
    default: return static_cast<uint16_t>((selector & 0x80) << 1 | selector);
  }
}

// Any byte values give a valid command, so no input has to be rejected. For the kind
// kOtherCommand, bit 8 chooses between page end and page start and the rest of the record is
// ignored.
GCommand* MakeCommand(const Record& record) {
  const uint8_t kind = record.kind & 7;
  if (kind == kOtherCommand) {
    return (record.kind & 8) != 0 ? static_cast<GCommand*>(new GPageEnd()) : new GPageStart(0);
  }
  auto* state = new GGraphicBundle();
  if (kind == kVisiblePen) {
    state->SetPen(new GPen());
  } else {
    state->SetPen(new GNoPen(attr::kPen));
  }
  const uint32_t rgb = kColours[record.colour & 3];
  state->SetBrush(new GBrush(new GColorPaint(new GRGBColor(static_cast<uint8_t>(rgb >> 16),
                                                           static_cast<uint8_t>(rgb >> 8),
                                                           static_cast<uint8_t>(rgb), 255)),
                             attr::kBrush));
  if ((record.kind & kNoFillMode) == 0) state->SetFillMode(new GFillMode(1, attr::kFillMode));
  if ((record.kind & kNoRasterOperation) == 0) {
    state->SetRasterOperation(new GRasterOperation(RasterCode(record.code), 0, attr::kRasterOperation));
  }
  if (kind == kExteriorClip || kind == kInteriorClip) {
    // An unspecified region is painted like an interior one, because Canvas::Paint tests only for
    // kExterior.
    int32_t region = (record.kind & kRegionLeftOpen) != 0 ? kUnspecifiedRegion : kInterior;
    if (kind == kExteriorClip) region = kExterior;
    state->SetClip(new GClipToSingleRectangle(record.clip, region, kNonZeroWinding, attr::kClip));
  }
  return new GRectangleGraphic(record.rect, state, 0);
}

// A raster operation over pattern and destination, bit by bit.
uint32_t ApplyRasterOperation(uint16_t code, uint32_t pattern, uint32_t destination) {
  // Spreads one bit of the code over all 24 colour bits. Only bits 0, 1, 4 and 5 are read, one for
  // each pairing of pattern and destination. With 0x5A, bits 1 and 4 are set, which gives an
  // exclusive or: 0xFF0000 over 0x808080 becomes 0x7F8080.
  auto mask = [code](int bit) { return ((code >> bit) & 1) != 0 ? 0xFFFFFFu : 0u; };
  return ((~pattern & ~destination & mask(0)) | (~pattern & destination & mask(1)) |
          (pattern & ~destination & mask(4)) | (pattern & destination & mask(5))) &
         0xFFFFFF;
}

// Right and bottom edges are exclusive, so a rectangle from 0 to 10 covers pixels 0 to 9, and one
// with equal edges covers none.
bool Inside(const GRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

GRect Normalised(GRect r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

class Canvas {
 public:
  Canvas() { pixels_.assign(kSide * kSide, kBackground); }
  // Each pixel's new value depends on its old one, so rectangles must be painted in command order.
  // Pen and fill mode are not looked at and leave no trace in the picture.
  void Paint(GRectangleGraphic& rectangle) {
    auto* state = static_cast<GGraphicBundle*>(rectangle.GetState());
    const auto* operation = dynamic_cast<const GRasterOperation*>(state->RasterOperation());
    const auto* brush = dynamic_cast<const GBrush*>(state->Brush());
    const auto* paint = brush == nullptr ? nullptr : dynamic_cast<const GColorPaint*>(brush->Paint());
    // The next lines dereference the paint and its colour, so they rely on a report ending the
    // run.
    if (paint == nullptr || paint->Color() == nullptr) fuzz::Report("a rectangle came out without its colour");
    GRGBColor rgb;
    paint->Color()->ToRGB(rgb);
    const uint32_t pattern = static_cast<uint32_t>(rgb.Red()) << 16 | rgb.Green() << 8 | rgb.Blue();
    // Without a raster operation the pattern is copied, as 0xF0 has bits 4 and 5 set and bits 0
    // and 1 clear.
    const uint16_t code = operation == nullptr ? 0xF0 : operation->Code();
    const auto* clip = dynamic_cast<const GClipToSingleRectangle*>(state->Clip());
    const GRect bounds = Normalised(rectangle.BoundingBox());
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if (!Inside(bounds, x, y)) continue;
        // Skips pixels inside an exterior clip and pixels outside any other. The clip is not
        // normalised, so a reversed one contains no pixel.
        if (clip != nullptr && Inside(clip->Rect(), x, y) == (clip->Region() == kExterior)) continue;
        uint32_t& pixel = pixels_[static_cast<size_t>(y * kSide + x)];
        pixel = ApplyRasterOperation(code, pattern, pixel);
      }
    }
  }
  bool operator==(const Canvas& other) const { return pixels_ == other.pixels_; }

 private:
  std::vector<uint32_t> pixels_;
};

// Takes what the filter handed on: rectangles are painted, the other commands listed.
// Rectangles that went in are handed on as they came; those the filter made are checked.
void TakeOutput(GCommand* command, Canvas& canvas, std::vector<const GCommand*>& others,
                const std::set<const GCommand*>& inputs) {
  if (command == nullptr) fuzz::Report("the filter handed on nothing");
  // Children are taken in their order, and nested composites by recursion, so painting order and
  // command order survive the unpacking.
  if (auto* composite = dynamic_cast<GCommandComposite*>(command)) {
    const MCountedPtrVector& children = composite->Children().Children();
    for (int32_t i = 0; i < children.Count(); ++i) {
      TakeOutput(dynamic_cast<GCommand*>(children.At(i)->Target()), canvas, others, inputs);
    }
    return;
  }
  // MakeCommand never makes this class, so leaving it out of the list cannot hide an input.
  if (command->ClassId() == GNoCommand::kClassId) return;
  if (command->ClassId() != GRectangleGraphic::kClassId) {
    others.push_back(command);
    return;
  }
  auto& rectangle = static_cast<GRectangleGraphic&>(*command);
  const GRect bounds = rectangle.BoundingBox();
  // Input rectangles may be reversed, for example with left 20 and right 4, and may pass through
  // unchanged. The pointer tells them from rectangles the filter made.
  if (inputs.count(command) == 0 && !(Normalised(bounds) == bounds)) fuzz::Report("a rectangle came out reversed");
  canvas.Paint(rectangle);
}

fuzz::Bytes Records(const std::vector<std::vector<uint8_t>>& records) {
  fuzz::Bytes bytes;
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// The first seed inverts one area twice with red, so the second rectangle undoes the first:
// 0x808080 turns to 0x7F8080 and back.
void WriteSeeds() {
  // kind, rectangle, code selector, colour selector, clip.
  fuzz::WriteSeed(Records({{0, 1, 1, 11, 11, 0, 1, 0, 0, 0, 0}, {0, 1, 1, 11, 11, 0, 1, 0, 0, 0, 0}}));
  // After decoding, the rectangles cover x 0 to 9, 5 to 14 and 9 to 19: a black copy, then a blue
  // and a red inversion, each overlapping the one before.
  fuzz::WriteSeed(Records({{0, 1, 1, 11, 11, 1, 0, 0, 0, 0, 0}, {0, 6, 1, 16, 11, 0, 2, 0, 0, 0, 0},
                           {0, 10, 1, 21, 11, 0, 1, 0, 0, 0, 0}, {7 | 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
  fuzz::WriteSeed(Records({{0, 1, 1, 31, 31, 1, 1, 0, 0, 0, 0}, {0, 11, 11, 21, 21, 1, 2, 0, 0, 0, 0},
                           {kInteriorClip, 5, 5, 40, 40, 0, 3, 10, 10, 30, 30}, {kVisiblePen, 0, 0, 9, 9, 0, 1}}));
  fuzz::WriteSeed(Records({{kExteriorClip, 1, 1, 31, 31, 1, 1, 5, 5, 9, 9}, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                           {0 | kNoRasterOperation, 3, 3, 8, 8, 0, 1, 0, 0, 0, 0}, {0, 30, 30, 2, 2, 6, 2}}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GReducingFilter filter;
  // Keeps inputs and outputs referenced until the end. The set and both lists hold bare pointers,
  // and a reused address could pass a new rectangle off as an input.
  std::vector<GCommandRef> held;
  {
    // The document start goes in ahead of the records and is entered in neither list, so the final
    // comparison does not count it.
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", nullptr, nullptr, 0));
    GCommandRef passed(filter.PutCommand(start.Get()));
  }
  Canvas drawn;
  Canvas reduced;
  std::vector<const GCommand*> othersIn;
  std::vector<const GCommand*> othersOut;
  std::set<const GCommand*> inputs;
  // Left-over bytes are ignored: 25 bytes give two records. An empty input gives none, and the
  // loop still runs once.
  const size_t records = std::min(size / kRecordBytes, kMostRecords);
  // The extra pass hands in a page end, which must itself have come out by the final comparison.
  for (size_t i = 0; i <= records; ++i) {
    GCommand* command = i < records ? MakeCommand(DecodeRecord(data + i * kRecordBytes)) : new GPageEnd();
    held.emplace_back(command);
    // Must come before TakeOutput, or a reversed rectangle handed straight on would be reported as
    // the filter's own.
    inputs.insert(command);
    if (command->ClassId() == GRectangleGraphic::kClassId) {
      // Painted before the filter gets it, so this canvas shows the rectangle as it went in.
      drawn.Paint(static_cast<GRectangleGraphic&>(*command));
    } else {
      othersIn.push_back(command);
    }
    held.emplace_back(filter.PutCommand(command));
    TakeOutput(held.back().Get(), reduced, othersOut, inputs);
    if (filter.BufferedCount() > GReducingFilter::kWorkLimit) fuzz::Report("the filter held past its work limit");
    // While rectangles are still held, the second canvas may lack them, so the pictures are
    // compared only when nothing is buffered.
    if (filter.BufferedCount() == 0 && !(drawn == reduced)) fuzz::Report("the reduced rectangles paint otherwise");
  }
  // Comparing pointers checks number, order and identity at once: an equal copy in place of the
  // original command would fail too.
  if (othersIn != othersOut) fuzz::Report("the other commands did not come out once each, in order");
  return 0;
}
