#include "model/core/GConfiguration.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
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

GConfiguration::GConfiguration(const int32_t& id) : Persistable(id) {}

uint32_t GConfiguration::StoredSize() const { return MPersistentComposite::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GConfiguration::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GConfiguration::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

// The own version word follows the composite's part and is read without being tested.
void GConfiguration::Add(MPersistentObject* object) {
  if (object == nullptr || HoldsChild(object)) return;
  if (object->ClassId() != kClassId && HasEquivalentChild(Children(), object)) {
    delete object;
    return;
  }
  MPersistentComposite::Add(object);
}

template class PersistablePart<GConfiguration, MPersistentComposite>;
