/*
 * Places a bitmap on the page and works out how much of it a clip leaves. The graphic is saved as
 * a version word, the bitmap, the two rectangles and the second bitmap, and restored in that same
 * order. Execution hands the whole graphic to the peripheral's DrawRaster. ComputeClippedRect is
 * separate from that: it reads the stored rectangles without changing them, maps the clipped
 * destination back to whole source pixels, and then maps those pixels forward to the page again.
 */
#include "pipeline/graphics/GRasterGraphic.h"

#include <algorithm>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/graphics/GClip.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GPeripheral.h"

namespace {

// Nothing reads this object: its constructor does the work when the program's static objects are
// set up.
const OLClassRegistration registration(&OLClassRegistration::Create<GRasterGraphic>, GRasterGraphic::kClassId,
                                       "GRasterGraphic");

// Version and the two rectangles.
constexpr uint32_t kFixedOwnPartBytes = model::kWordBytes + 2 * model::kRectBytes;

// offset x numerator / denominator, rounded down or up; every value is non-negative here.
uint32_t Scale(uint32_t offset, uint32_t numerator, uint32_t denominator, bool roundUp) {
  // The product is formed in 64 bits, since two 32-bit factors can exceed 32 bits. Adding
  // denominator - 1 makes the integer division round up: 5 x 3 / 10 gives 15 / 10 = 1 rounded down
  // and 24 / 10 = 2 rounded up.
  const uint64_t product = uint64_t{offset} * numerator + (roundUp ? denominator - 1 : 0);
  return static_cast<uint32_t>(product / denominator);
}

int16_t Short(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

GRasterGraphic::GRasterGraphic() : Persistable(nullptr, 0) {}

GRasterGraphic::GRasterGraphic(const GBitmap& bitmap, MPersistentObject* state, const GRect& source,
                               const GRect& destination, const GBitmap& secondBitmap)
    : GRasterGraphic(bitmap, source, destination, secondBitmap, state, 0) {}

GRasterGraphic::GRasterGraphic(const GBitmap& bitmap, const GRect& source, const GRect& destination,
                               const GBitmap& secondBitmap, MPersistentObject* state, const int32_t& id)
    : Persistable(state, id),
      bitmap_(bitmap),
      source_(source),
      destination_(destination),
      secondBitmap_(secondBitmap) {}

uint32_t GRasterGraphic::StoredSize() const {
  // Lives until the return expression is evaluated, so both bitmap references are sized within the
  // same table scope.
  OLSaveTableScope table;
  return GGraphic::StoredSize() + kFixedOwnPartBytes + model::ReferenceSize(&bitmap_) +
         model::ReferenceSize(&secondBitmap_);
}

template <class Medium>
void GRasterGraphic::SaveOwnPart(Medium& medium) const {
  // The order written here is the order RestoreOwnPart reads; a field added to one has to be added
  // to the other and to StoredSize.
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &bitmap_);
  model::WriteRect(medium, source_);
  model::WriteRect(medium, destination_);
  model::WriteObject(medium, &secondBitmap_);
}

// The bitmaps are restored in place: the restore may refer back to them by address.
template <class Medium>
void GRasterGraphic::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The rectangles are read into locals and assigned together at the end, so a failed read leaves
  // both members as they were. The bitmaps have no such protection, being restored straight into
  // the members.
  GRect source;
  GRect destination;
  if (!model::RestoreObjectInto(medium, &bitmap_) || !model::ReadRect(medium, source) ||
      !model::ReadRect(medium, destination) || !model::RestoreObjectInto(medium, &secondBitmap_)) {
    return;
  }
  source_ = source;
  destination_ = destination;
}

bool GRasterGraphic::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Comparing the class ids first is what makes the static_cast below valid; it also keeps a plain
  // raster graphic from equalling a pre-scaled one.
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  auto* raster = static_cast<const GRasterGraphic*>(other);
  return bitmap_.IsEquivalentTo(&raster->bitmap_) && source_ == raster->source_ &&
         destination_ == raster->destination_ && secondBitmap_.IsEquivalentTo(&raster->secondBitmap_);
}

void GRasterGraphic::MakeOwnedCopy() {
  GGraphic::MakeOwnedCopy();
  bitmap_.OwnPixelData();
}

uint16_t GRasterGraphic::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DrawRaster(this);
}

int32_t GRasterGraphic::IsPreScaled() const { return 0; }

int32_t GRasterGraphic::ComputeClippedRect(const GClip* clip, GRect& source, GRect& destination) const {
  // Cleared first, so that the early returns for an empty result need not touch the outputs.
  source = GRect();
  destination = GRect();
  // Empty rectangles leave here, before their widths and heights are used as divisors.
  if (source_.IsEmpty() || destination_.IsEmpty()) return 1;
  GRect clipped = destination_;
  GRect bounds;
  // When Bounds answers 0, clipped stays equal to the destination and the unclipped case below
  // applies.
  if (clip != nullptr && clip->Bounds(bounds) != 0) clipped = bounds.Intersect(destination_);
  // The stored rectangles are given unchanged, with no rounding, when there is no clip, when its
  // bounds cover the destination, or when its region is not kInterior.
  if (clip == nullptr || clipped == destination_ || clip->Region() != kInterior) {
    source = source_;
    destination = destination_;
    return 1;
  }
  if (clipped.IsEmpty()) return 1;

  // Example for x, with a source 0 to 10, a destination 0 to 100 and a clip from 25 to 61: left is
  // 250 / 100 = 2 rounded down, right is 610 / 100 = 7 rounded up. Mapped forward, these pixels
  // fill 20 to 70, which is wider than the clip, so the answer is 0.
  const auto sw = static_cast<uint32_t>(source_.Width());
  const auto sh = static_cast<uint32_t>(source_.Height());
  const auto dw = static_cast<uint32_t>(destination_.Width());
  const auto dh = static_cast<uint32_t>(destination_.Height());
  const auto fromLeft = [&](int16_t x) { return static_cast<uint32_t>(int32_t{x} - destination_.left); };
  const auto fromTop = [&](int16_t y) { return static_cast<uint32_t>(int32_t{y} - destination_.top); };
  // The clipped destination mapped back into the source, widened to whole source pixels,
  // relative to the source's origin and kept within the source.
  const uint32_t left = Scale(fromLeft(clipped.left), sw, dw, false);
  const uint32_t top = Scale(fromTop(clipped.top), sh, dh, false);
  const uint32_t right = std::min(Scale(fromLeft(clipped.right), sw, dw, true), sw);
  const uint32_t bottom = std::min(Scale(fromTop(clipped.bottom), sh, dh, true), sh);
  if (right <= left || bottom <= top) return 1;
  const auto atSourceX = [&](uint32_t x) { return Short(source_.left + static_cast<int32_t>(x)); };
  const auto atSourceY = [&](uint32_t y) { return Short(source_.top + static_cast<int32_t>(y)); };
  const auto forwardX = [&](uint32_t x) { return Short(destination_.left + static_cast<int32_t>(Scale(x, dw, sw, false))); };
  const auto forwardY = [&](uint32_t y) { return Short(destination_.top + static_cast<int32_t>(Scale(y, dh, sh, false))); };
  source = GRect{atSourceX(left), atSourceY(top), atSourceX(right), atSourceY(bottom)};
  destination = GRect{forwardX(left), forwardY(top), forwardX(right), forwardY(bottom)};
  return destination == clipped ? 1 : 0;
}

// Has to follow the definitions of SaveOwnPart and RestoreOwnPart, which the instantiated base
// calls; the header's extern declaration relies on this one instantiation.
template class PersistablePart<GRasterGraphic, GGraphic>;
