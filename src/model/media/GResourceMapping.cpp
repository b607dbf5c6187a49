/*
 * Stores, restores and compares a record of three numbers. Saving writes a version word, then the
 * resource id, the OS id and the PDL id, and restoring reads them back in that same order, so both
 * templates and the byte count for StoredSize have to change together. The explicit instantiation
 * at the end supplies the code that the header declares as an extern template.
 */
#include "model/media/GResourceMapping.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GResourceMapping>, GResourceMapping::kClassId,
                                       "GResourceMapping");

// Version, resource id, OS id and PDL id.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes + 2 + 2;

}  // namespace

GResourceMapping::GResourceMapping(int32_t resourceId, uint16_t osId, int16_t pdlId, const int32_t& id)
    : Persistable(id), resourceId_(resourceId), osId_(osId), pdlId_(pdlId) {}

uint32_t GResourceMapping::StoredSize() const { return MPersistentObject::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GResourceMapping::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, static_cast<uint32_t>(resourceId_));
  model::WriteField(medium, osId_);
  model::WriteField(medium, pdlId_);
}

template <class Medium>
void GResourceMapping::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The values land in locals first, so a record that breaks off after the resource id leaves all
  // three members as they were.
  uint32_t resourceId = 0;
  uint16_t osId = 0;
  int16_t pdlId = 0;
  if (!model::ReadField(medium, resourceId) || !model::ReadField(medium, osId) || !model::ReadField(medium, pdlId)) {
    return;
  }
  resourceId_ = static_cast<int32_t>(resourceId);
  osId_ = osId;
  pdlId_ = pdlId;
}

bool GResourceMapping::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  // The class id has matched by now; the cast gives access to the fields and still answers null
  // for an unrelated type.
  auto* mapping = dynamic_cast<const GResourceMapping*>(other);
  return mapping != nullptr && mapping->resourceId_ == resourceId_ && mapping->osId_ == osId_ &&
         mapping->pdlId_ == pdlId_;
}

template class PersistablePart<GResourceMapping, MPersistentObject>;
