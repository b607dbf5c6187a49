#include "model/core/GConfiguration.h"

#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GConfiguration>, GConfiguration::kClassId,
                                       "GConfiguration");

bool HasEquivalentChild(const MCountedPtrVector& children, const MPersistentObject* object) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    const MPersistentObject* child = children.At(i)->Target();
    if (child != nullptr && object->IsEquivalentTo(child)) return true;
  }
  return false;
}

}  // namespace

GConfiguration::GConfiguration(const int32_t& id) : MPersistentComposite(id) {}

GConfiguration* GConfiguration::CreateSameKind() const { return new GConfiguration(); }

GConfiguration* GConfiguration::CreateCopy() const { return new GConfiguration(*this); }

uint16_t GConfiguration::ClassId() const { return kClassId; }

uint32_t GConfiguration::StoredSize() const { return MPersistentComposite::StoredSize() + model::kWordBytes; }

void GConfiguration::SaveToStream(OLOutStream& stream) const {
  MPersistentComposite::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GConfiguration::SaveToFile(OLBinaryFile& file) const {
  MPersistentComposite::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

// The own version word follows the composite's part and is read without being tested.
void GConfiguration::RestoreFromStream(OLInStream& stream) {
  MPersistentComposite::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GConfiguration::RestoreFromFile(OLBinaryFile& file) {
  MPersistentComposite::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GConfiguration::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentComposite::IsDerivedFrom(classId);
}

void GConfiguration::Add(MPersistentObject* object) {
  if (object == nullptr || HoldsChild(object)) return;
  if (object->ClassId() != kClassId && HasEquivalentChild(Children(), object)) {
    delete object;
    return;
  }
  MPersistentComposite::Add(object);
}
