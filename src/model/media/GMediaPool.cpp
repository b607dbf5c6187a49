#include "model/media/GMediaPool.h"

#include <limits>
#include <new>

#include "model/core/ModelPersistence.h"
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

GMediaPool* GMediaPool::CreateSameKind() const { return new GMediaPool(); }

GMediaPool* GMediaPool::CreateCopy() const { return new GMediaPool(*this); }

uint16_t GMediaPool::ClassId() const { return kClassId; }

uint32_t GMediaPool::StoredSize() const { return GEnumAttribute::StoredSize() + model::kWordBytes; }

void GMediaPool::SaveToStream(OLOutStream& stream) const {
  GEnumAttribute::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GMediaPool::SaveToFile(OLBinaryFile& file) const {
  GEnumAttribute::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

// The version is read and carries no meaning: the pool has no fields of its own.
void GMediaPool::RestoreFromStream(OLInStream& stream) {
  GEnumAttribute::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GMediaPool::RestoreFromFile(OLBinaryFile& file) {
  GEnumAttribute::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GMediaPool::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GEnumAttribute::IsDerivedFrom(classId);
}

bool GMediaPool::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && GEnumAttribute::IsEquivalentTo(other);
}

GMediaFilterIterator* GMediaPool::NewFilteredIterator(int32_t rotation, uint16_t xResolution, uint16_t yResolution,
                                                      const GPoint& minimum, const GPoint& maximum) {
  return new (std::nothrow) GMediaFilterIterator(this, rotation, xResolution, yResolution, minimum, maximum);
}

GMedia* GMediaPool::FindByCode(int16_t code, int32_t rotation, uint16_t xResolution, uint16_t yResolution) {
  GMediaFilterIterator media(this, rotation, xResolution, yResolution, GPoint(0, 0),
                             GPoint(kLargestCoordinate, kLargestCoordinate));
  while (media.Advance()) {
    auto* found = static_cast<GMedia*>(media.Current());
    if (found->MediaCode() == code) return found;
  }
  return nullptr;
}

GMedia* GMediaPool::FindByCode(int16_t code, int32_t rotation, uint16_t resolution) {
  return FindByCode(code, rotation, resolution, resolution);
}
