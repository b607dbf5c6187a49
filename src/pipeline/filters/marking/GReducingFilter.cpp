#include "pipeline/filters/marking/GReducingFilter.h"

#include <algorithm>
#include <utility>

#include "model/colour/GColor.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GRasterOperation.h"
#include "model/attributes/AttributeIds.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GReducingFilter>, GReducingFilter::kClassId,
                                       "GReducingFilter");

// A paint class that is never held: it may draw something no rectangle can stand for.
constexpr uint16_t kUnheldPaintClassId = 153;
// Raster classes: 1 plus the truth table of a code over pattern and destination.
constexpr int16_t kPatternCopy = 13;
constexpr int16_t kPatternXorDestination = 7;
// What resolving two overlapping rectangles does with the new one's overlap.
enum MergeFlags : int32_t { kCombined = 1, kDropOverlap = 2, kOverlapIsFill = 4, kKeepWhole = 16 };
constexpr uint16_t kFillCode = 0xF0;

int16_t RasterClass(uint16_t code) { return static_cast<int16_t>((((code & 0x30) >> 2) | (code & 3)) + 1); }

}  // namespace

namespace {

template <class Rect>
void Normalise(Rect& r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
}

// Right and bottom are exclusive: rectangles that only touch do not overlap, and a band
// one unit wide that two share is an overlap (it is painted by both).
template <class Rect>
bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

template <class Rect>
Rect Intersection(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// a minus the rectangle b that lies inside it: the sides left and right of b at b's
// height down to a's bottom, the band above b, and the part below b.
template <class Rect>
std::vector<Rect> Subtract(const Rect& a, const Rect& b) {
  std::vector<Rect> pieces;
  if (b.left > a.left) pieces.push_back(Rect{a.left, b.top, b.left, a.bottom});
  if (a.right > b.right) pieces.push_back(Rect{b.right, b.top, a.right, a.bottom});
  if (b.top > a.top) pieces.push_back(Rect{a.left, a.top, a.right, b.top});
  if (a.bottom > b.bottom) pieces.push_back(Rect{b.left, b.bottom, b.right, a.bottom});
  return pieces;
}

const GColorPaint* ColorPaintOf(const GCountedPtr& brush) {
  const auto* held = dynamic_cast<const GBrush*>(brush.Target());
  return held == nullptr ? nullptr : dynamic_cast<const GColorPaint*>(held->Paint());
}

bool SameColour(const GColor& a, const GColor& b) {
  GRGBColor left;
  GRGBColor right;
  a.ToRGB(left);
  b.ToRGB(right);
  return left.Red() == right.Red() && left.Green() == right.Green() && left.Blue() == right.Blue();
}

bool IsBlack(const GColor& colour) {
  GRGBColor rgb;
  colour.ToRGB(rgb);
  return rgb.Red() == 0 && rgb.Green() == 0 && rgb.Blue() == 0;
}

// A copy for a new graphic state, which sets the copy's id.
GAttribute* CopyOf(const GCountedPtr& held) {
  return held.IsEmpty() ? nullptr : static_cast<GAttribute*>(held->CreateCopy());
}

int16_t ToShort(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

bool GReducingFilter::Qualifies(const GCommand& command) {
  auto* state = dynamic_cast<GGraphicBundle*>(command.GetState());
  if (state == nullptr) return false;
  const GAttribute* pen = state->Pen();
  const auto* brush = dynamic_cast<const GBrush*>(state->Brush());
  const GAttribute* clip = state->Clip();
  if (pen == nullptr || !pen->IsDerivedFrom(GNoPen::kClassId) || brush == nullptr) return false;
  if (brush->Paint() != nullptr && brush->Paint()->IsDerivedFrom(kUnheldPaintClassId)) return false;
  return clip == nullptr || clip->ClassId() == GClipToSingleRectangle::kClassId ||
         clip->ClassId() == GClipToPage::kClassId;
}

// The node shares the state's attributes: the rectangle command keeps its state whole,
// for a refused rectangle passes on as it came.
bool GReducingFilter::MakeNode(GRectangleGraphic& rectangle, Node& node) {
  auto* state = static_cast<GGraphicBundle*>(rectangle.GetState());
  const auto* operation = dynamic_cast<const GRasterOperation*>(state->RasterOperation());
  if (operation == nullptr || state->Brush() == nullptr) return false;
  node.rasterCode = operation->Code();
  node.codeKind = operation->CodeKind();
  node.rasterClass = RasterClass(node.rasterCode);
  const GRect bounds = rectangle.BoundingBox();
  node.rect = Rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
  Normalise(node.rect);
  if (const auto* clip = dynamic_cast<const GClipToSingleRectangle*>(state->Clip())) {
    // Resolving assumes that a held rectangle paints all of its area.
    if (clip->Region() == kExterior) return false;
    node.clipKind = 0;
    node.clipRect = Rect{clip->Rect().left, clip->Rect().top, clip->Rect().right, clip->Rect().bottom};
    node.clipRegion = clip->Region();
    node.clipFillRule = clip->FillRule();
  } else {
    node.clipKind = 1;
    node.missing |= kNoSingleClip;
  }
  node.brush.Reset(state->Brush());
  node.pen.Reset(state->Pen());
  node.fillMode.Reset(state->FillMode());
  node.joint.Reset(state->Joint());
  if (node.pen.IsEmpty()) node.missing |= kNoPen;
  if (node.fillMode.IsEmpty()) node.missing |= kNoFillMode;
  if (node.joint.IsEmpty()) node.missing |= kNoJoint;
  // What the clip leaves of the rectangle is what it paints; a rectangle its clip hides
  // altogether (an empty clip rectangle among them) is not held.
  if ((node.missing & kNoSingleClip) == 0) {
    const Rect& clip = node.clipRect;
    if (clip.right <= clip.left || clip.bottom <= clip.top || !Overlap(node.rect, clip)) return false;
    node.rect = Intersection(node.rect, node.clipRect);
  }
  return true;
}

GCommandRef GReducingFilter::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  if (command->ClassId() == GDocumentStart::kClassId) {
    Enable();
    buffer_.clear();
    count_ = 0;
    return command;
  }
  AddResult added = AddResult::kRefused;
  Node node;
  if (command->ClassId() == GRectangleGraphic::kClassId && Qualifies(*command.Get()) &&
      MakeNode(static_cast<GRectangleGraphic&>(*command.Get()), node)) {
    added = Hold(std::move(node));
  }
  if (added == AddResult::kBuffered) return GCommandRef(new GNoCommand());
  GCommandComposite* flushed = Flush();
  if (flushed == nullptr) return command;
  GCommandRef composite(flushed);
  if (added != AddResult::kRefusedIntoBuffer) {
    command->MakeOwnedCopy();
    flushed->Add(command.Get());
  }
  return composite;
}

GReducingFilter::AddResult GReducingFilter::Hold(Node node) {
  if (buffer_.empty()) {
    Append(std::move(node));
    return AddResult::kBuffered;
  }
  if (count_ >= kCapacity) return AddResult::kRefused;
  return Insert(std::move(node)) ? AddResult::kBuffered : AddResult::kRefusedIntoBuffer;
}

void GReducingFilter::Append(Node node) {
  Normalise(node.rect);
  buffer_.push_back(std::move(node));
  ++count_;
}

// The new rectangle meets every held one from the first to the last; what is left of it
// after one meets only those after it. Pieces may multiply; past the work limit the rest
// is held unresolved, which the caller takes as a refusal and flushes.
bool GReducingFilter::Insert(Node node) {
  std::vector<Node> pending;
  pending.push_back(std::move(node));
  auto cursor = buffer_.begin();
  while (cursor != buffer_.end() && !pending.empty()) {
    const Rect& held = cursor->rect;
    if (std::none_of(pending.begin(), pending.end(), [&held](const Node& p) { return Overlap(p.rect, held); })) {
      ++cursor;
      continue;
    }
    std::vector<Node> current = std::exchange(pending, {});
    if (count_ + static_cast<int32_t>(current.size()) > kWorkLimit) {
      for (Node& left : current) Append(std::move(left));
      return false;
    }
    bool cursorMoved = false;
    for (size_t i = 0; i < current.size(); ++i) {
      if (cursor == buffer_.end() || !Overlap(current[i].rect, cursor->rect)) {
        pending.push_back(std::move(current[i]));
      } else if (!Resolve(current, i, cursor, cursorMoved, pending)) {
        return false;
      }
    }
    if (!cursorMoved) ++cursor;
  }
  for (Node& left : pending) Append(std::move(left));
  return true;
}

bool GReducingFilter::Resolve(std::vector<Node>& current, size_t at, Buffer::iterator& cursor, bool& cursorMoved,
                              std::vector<Node>& pending) {
  Node& n = current[at];
  Node& b = *cursor;
  const GColorPaint* newPaint = ColorPaintOf(n.brush);
  const GColorPaint* heldPaint = ColorPaintOf(b.brush);
  int32_t flags = 0;
  if (newPaint != nullptr && heldPaint != nullptr && newPaint->Color() != nullptr && heldPaint->Color() != nullptr) {
    const GColor& newColour = *newPaint->Color();
    const GColor& heldColour = *heldPaint->Color();
    if (n.rasterClass == kPatternCopy) {
      flags = kCombined | kKeepWhole;
    } else if (n.rasterClass == kPatternXorDestination && b.rasterClass == kPatternXorDestination &&
               SameColour(newColour, heldColour)) {
      flags = kCombined | kDropOverlap;
    } else if (n.rasterClass == kPatternXorDestination && b.rasterClass == kPatternCopy && IsBlack(heldColour)) {
      flags = kCombined | kOverlapIsFill;
    }
  }
  if (flags == 0) {
    for (Node& waiting : pending) Append(std::move(waiting));
    pending.clear();
    for (size_t i = at; i < current.size(); ++i) Append(std::move(current[i]));
    return false;
  }
  Node overlap = n;
  overlap.rect = Intersection(n.rect, b.rect);
  if ((flags & kOverlapIsFill) != 0) {
    overlap.rasterClass = kPatternCopy;
    overlap.rasterCode = static_cast<uint16_t>((overlap.rasterCode & 0xFF00) | kFillCode);
  }
  const std::vector<Rect> heldPieces = Subtract(b.rect, overlap.rect);
  const std::vector<Rect> newPieces = Subtract(n.rect, overlap.rect);
  if (newPieces.empty() || (flags & kKeepWhole) == 0) {
    if ((flags & kDropOverlap) == 0) Append(overlap);
    for (const Rect& piece : newPieces) {
      pending.push_back(n);
      pending.back().rect = piece;
    }
  } else {
    pending.push_back(n);
  }
  if (heldPieces.empty()) {
    cursor = buffer_.erase(cursor);
    --count_;
    cursorMoved = true;
    return true;
  }
  for (size_t i = 1; i < heldPieces.size(); ++i) {
    Node piece = *cursor;
    piece.rect = heldPieces[i];
    Append(std::move(piece));
  }
  cursor->rect = heldPieces.front();
  return true;
}

GCommandComposite* GReducingFilter::Flush() {
  if (buffer_.empty()) return nullptr;
  auto* composite = new GCommandComposite();
  for (const Node& node : buffer_) {
    auto* state = new GGraphicBundle();
    if (node.clipKind == 1 || (node.missing & kNoSingleClip) != 0) {
      state->SetClip(new GClipToPage(attr::kClip));
    } else {
      const GRect clip{ToShort(node.clipRect.left), ToShort(node.clipRect.top), ToShort(node.clipRect.right),
                       ToShort(node.clipRect.bottom)};
      state->SetClip(new GClipToSingleRectangle(clip, node.clipRegion, node.clipFillRule, attr::kClip));
    }
    if ((node.missing & kNoPen) == 0) state->SetPen(CopyOf(node.pen));
    state->SetBrush(CopyOf(node.brush));
    if ((node.missing & kNoFillMode) == 0) state->SetFillMode(CopyOf(node.fillMode));
    if ((node.missing & kNoJoint) == 0) state->SetJoint(CopyOf(node.joint));
    state->SetRasterOperation(new GRasterOperation(node.rasterCode, node.codeKind, attr::kRasterOperation));
    GRect rect{ToShort(node.rect.left), ToShort(node.rect.top), ToShort(node.rect.right), ToShort(node.rect.bottom)};
    Normalise(rect);
    composite->Add(new GRectangleGraphic(rect, state, 0));
  }
  buffer_.clear();
  count_ = 0;
  return composite;
}
