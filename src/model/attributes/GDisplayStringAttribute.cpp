/*
 * Makes a display string usable as an attribute by holding it as a member and forwarding storage
 * and comparison to it. The constructors mark that member as embedded, directly or by delegation.
 * Storage puts a version word after the base part and then the string as an object of its own,
 * which restoring reads back into the existing member.
 */
#include "model/attributes/GDisplayStringAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDisplayStringAttribute>,
                                       GDisplayStringAttribute::kClassId, "GDisplayStringAttribute");

}  // namespace

GDisplayStringAttribute::GDisplayStringAttribute() { displayString_.MarkEmbedded(); }

GDisplayStringAttribute::GDisplayStringAttribute(const int32_t& id, uint16_t stringId, const char* text,
                                                 const char* moduleName)
    : Persistable(id), displayString_(stringId, text, moduleName) {
  displayString_.MarkEmbedded();
}

// Delegates with id 0, so the marking is done by the constructor above.
GDisplayStringAttribute::GDisplayStringAttribute(uint16_t stringId, const char* text, const char* moduleName)
    : GDisplayStringAttribute(0, stringId, text, moduleName) {}

GDisplayStringAttribute::GDisplayStringAttribute(const GDisplayStringAttribute& other)
    : Persistable(other), displayString_(other.displayString_) {
  // The copy has a display string of its own, which is marked here like that of any new attribute.
  displayString_.MarkEmbedded();
}

GDisplayStringAttribute& GDisplayStringAttribute::operator=(const GDisplayStringAttribute& other) {
  if (this == &other) return *this;
  GAttribute::operator=(other);
  // No new mark is needed: the member was marked at construction, and its assignment leaves the
  // EmbeddedPart base alone.
  displayString_ = other.displayString_;
  return *this;
}

// The embedded display string is written whole, with its class tag.
uint32_t GDisplayStringAttribute::StoredSize() const {
  // Stands before both size calls, so the base part and the display string are measured within the
  // same table scope.
  OLSaveTableScope table;
  return GAttribute::StoredSize() + model::kWordBytes + model::ReferenceSize(&displayString_);
}

template <class Medium>
void GDisplayStringAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &displayString_);
}

template <class Medium>
void GDisplayStringAttribute::RestoreOwnPart(Medium& medium) {
  // The last field: a failed read has no later field to stop.
  if (model::ReadVersion(medium, kVersion)) (void)model::RestoreObjectInto(medium, &displayString_);
}

bool GDisplayStringAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GDisplayStringAttribute*>(other);
  // This also compares the embedded string's own id, so equal texts alone are not enough.
  return attribute != nullptr && displayString_.IsEquivalentTo(&attribute->displayString_);
}

uint16_t GDisplayStringAttribute::ApplyTo(GPeripheral*) { return 0; }

template class PersistablePart<GDisplayStringAttribute, GAttribute>;
