/*
 * Stores, restores, compares and applies a clip made of a list of rectangles, and works out the
 * rectangle that encloses them. The stored form is a version word, the count and then the
 * rectangles in list order; size, writer and reader have to agree on it. Order counts in
 * comparison too: the same rectangles in another order are not equivalent.
 */
#include "model/graphics/GClipToRectangle.h"

#include <algorithm>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GClipToRectangle>, GClipToRectangle::kClassId,
                                       "GClipToRectangle");

// Version and count.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GClipToRectangle::GClipToRectangle(const GRect& rect, int32_t region, int32_t fillRule, const int32_t& id)
    : Persistable(region, fillRule, id) {
  rects_.Append(rect);
}

GClipToRectangle::GClipToRectangle(const GRectList& rects, int32_t region, int32_t fillRule, const int32_t& id)
    : Persistable(region, fillRule, id), rects_(rects) {}

uint32_t GClipToRectangle::StoredSize() const {
  // Three rectangles, for example, add two words and 3 * kRectBytes to the size of the base part.
  return GClip::StoredSize() + kOwnPartBytes + model::kRectBytes * rects_.Count();
}

template <class Medium>
void GClipToRectangle::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, rects_.Count());
  for (uint32_t i = 0; i < rects_.Count(); ++i) model::WriteRect(medium, rects_[i]);
}

// The rectangles are read into a list of their own, which grows only as rectangles
// arrive and takes the place of the present list when all of them did.
template <class Medium>
void GClipToRectangle::RestoreOwnPart(Medium& medium) {
  uint32_t count = 0;
  // A stored count of 0 is valid: the loop below does not run and the present list is replaced by
  // an empty one.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, count)) return;
  GRectList rects;
  for (uint32_t i = 0; i < count; ++i) {
    GRect rect;
    if (!model::ReadRect(medium, rect)) return;
    rects.Append(rect);
  }
  rects_ = rects;
}

bool GClipToRectangle::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GClip::IsEquivalentTo(other)) return false;
  const GRectList& theirs = static_cast<const GClipToRectangle*>(other)->rects_;
  // Equal counts are required before the loop, which uses one index for both lists and would
  // otherwise run past the end of a shorter one.
  if (theirs.Count() != rects_.Count()) return false;
  for (uint32_t i = 0; i < rects_.Count(); ++i) {
    if (!(theirs[i] == rects_[i])) return false;
  }
  return true;
}

uint16_t GClipToRectangle::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int32_t GClipToRectangle::Bounds(GRect& bounds) const {
  // Starting from the first rectangle instead of a zero one keeps the origin out of the union.
  // With left, top, right, bottom of 10, 10, 20, 20 and 15, 5, 30, 12 the result is 10, 5, 30, 20.
  // For an empty list RectAt gives the all-zero rectangle and the loop is skipped.
  GRect united = RectAt(0);
  for (uint32_t i = 1; i < rects_.Count(); ++i) {
    const GRect& rect = rects_[i];
    united.left = std::min(united.left, rect.left);
    united.top = std::min(united.top, rect.top);
    united.right = std::max(united.right, rect.right);
    united.bottom = std::max(united.bottom, rect.bottom);
  }
  bounds = united;
  return 1;
}

GRect GClipToRectangle::RectAt(uint32_t index) const { return index < rects_.Count() ? rects_[index] : GRect{}; }

template class PersistablePart<GClipToRectangle, GClip>;
