/*
 * Adds media look-ups and a version word to the enumeration attribute, which holds the options
 * themselves. FindByCode runs on the same filtering iterator that NewFilteredIterator gives to
 * callers, so both agree on which options count as media of a given rotation and resolution.
 */
#include "model/media/GMediaPool.h"

#include <limits>
#include <new>

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaFilterIterator.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GMediaPool>, GMediaPool::kClassId, "GMediaPool");

constexpr int16_t kLargestCoordinate = std::numeric_limits<int16_t>::max();

}  // namespace

// The added word is the version that SaveOwnPart writes after the base class's data.
uint32_t GMediaPool::StoredSize() const { return GEnumAttribute::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GMediaPool::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GMediaPool::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

// The version is read and carries no meaning: the pool has no fields of its own.
bool GMediaPool::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && GEnumAttribute::IsEquivalentTo(other);
}

GMediaFilterIterator* GMediaPool::NewFilteredIterator(int32_t rotation, uint16_t xResolution, uint16_t yResolution,
                                                      const GPoint& minimum, const GPoint& maximum) {
  return new (std::nothrow) GMediaFilterIterator(this, rotation, xResolution, yResolution, minimum, maximum);
}

GMedia* GMediaPool::FindByCode(int16_t code, int32_t rotation, uint16_t xResolution, uint16_t yResolution) {
  // The iterator insists on a size range, so the box spans 0 to 32767 on both axes; a medium with
  // a negative width or height is passed over even when its code matches.
  GMediaFilterIterator media(this, rotation, xResolution, yResolution, GPoint(0, 0),
                             GPoint(kLargestCoordinate, kLargestCoordinate));
  while (media.Advance()) {
    // The cast needs no check of its own, because Advance stops only at options that a
    // dynamic_cast has shown to be media.
    auto* found = static_cast<GMedia*>(media.Current());
    if (found->MediaCode() == code) return found;
  }
  return nullptr;
}

// For equal resolutions on both axes: 600 looks for media of 600 by 600.
GMedia* GMediaPool::FindByCode(int16_t code, int32_t rotation, uint16_t resolution) {
  return FindByCode(code, rotation, resolution, resolution);
}

template class PersistablePart<GMediaPool, GEnumAttribute>;
