/*
 * Holds what clips of different shapes share: the fill rule and the region, with their storage and
 * comparison. Derived clips add their own bytes to its size and call its comparison before they
 * compare shapes. No class is registered here, because the pure virtual Bounds keeps a GClip from
 * being created.
 */
#include "model/graphics/GClip.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"

namespace {

// Version, fill rule and region.
constexpr uint32_t kOwnPartBytes = 3 * model::kWordBytes;

}  // namespace

uint32_t GClip::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GClip::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, fillRule_);
  model::WriteField(medium, region_);
}

template <class Medium>
void GClip::RestoreOwnPart(Medium& medium) {
  // Both values wait in locals, so a failed second read cannot leave a new fill rule beside an old
  // region.
  int32_t fillRule = 0;
  int32_t region = 0;
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, fillRule) ||
      !model::ReadField(medium, region)) {
    return;
  }
  fillRule_ = fillRule;
  region_ = region;
}

bool GClip::IsEquivalentTo(const MPersistentObject* other) const {
  auto* clip = dynamic_cast<const GClip*>(other);
  return clip != nullptr && GGraphicAttribute::IsEquivalentTo(other) && clip->fillRule_ == fillRule_ &&
         clip->region_ == region_;
}

// A page clip (class id 503) and a path clip (502) both answer 756 here, which makes them one
// kind.
uint16_t GClip::KindId() const { return kClassId; }

template class PersistablePart<GClip, GGraphicAttribute>;
