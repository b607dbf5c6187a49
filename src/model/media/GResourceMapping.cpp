#include "model/media/GResourceMapping.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GResourceMapping>, GResourceMapping::kClassId,
                                       "GResourceMapping");

// Version, resource id, OS id and PDL id.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes + 2 + 2;

}  // namespace

GResourceMapping::GResourceMapping(int32_t resourceId, uint16_t osId, int16_t pdlId, const int32_t& id)
    : MPersistentObject(id), resourceId_(resourceId), osId_(osId), pdlId_(pdlId) {}

GResourceMapping* GResourceMapping::CreateSameKind() const { return new GResourceMapping(); }

GResourceMapping* GResourceMapping::CreateCopy() const { return new GResourceMapping(*this); }

uint16_t GResourceMapping::ClassId() const { return kClassId; }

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

void GResourceMapping::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GResourceMapping::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  SaveOwnPart(file);
}

void GResourceMapping::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GResourceMapping::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GResourceMapping::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

bool GResourceMapping::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* mapping = dynamic_cast<const GResourceMapping*>(other);
  return mapping != nullptr && mapping->resourceId_ == resourceId_ && mapping->osId_ == osId_ &&
         mapping->pdlId_ == pdlId_;
}
