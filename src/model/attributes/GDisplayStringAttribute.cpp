#include "model/attributes/GDisplayStringAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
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
    : GAttribute(id), displayString_(stringId, text, moduleName) {
  displayString_.MarkEmbedded();
}

GDisplayStringAttribute::GDisplayStringAttribute(uint16_t stringId, const char* text, const char* moduleName)
    : GDisplayStringAttribute(0, stringId, text, moduleName) {}

GDisplayStringAttribute::GDisplayStringAttribute(const GDisplayStringAttribute& other)
    : GAttribute(other), displayString_(other.displayString_) {
  displayString_.MarkEmbedded();
}

GDisplayStringAttribute& GDisplayStringAttribute::operator=(const GDisplayStringAttribute& other) {
  if (this == &other) return *this;
  GAttribute::operator=(other);
  displayString_ = other.displayString_;
  return *this;
}

GDisplayStringAttribute* GDisplayStringAttribute::CreateSameKind() const { return new GDisplayStringAttribute(); }

GDisplayStringAttribute* GDisplayStringAttribute::CreateCopy() const { return new GDisplayStringAttribute(*this); }

uint16_t GDisplayStringAttribute::ClassId() const { return kClassId; }

// The embedded display string is written whole, with its class tag.
uint32_t GDisplayStringAttribute::StoredSize() const {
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
  if (model::ReadVersion(medium, kVersion)) model::RestoreObjectInto(medium, &displayString_);
}

void GDisplayStringAttribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GDisplayStringAttribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GDisplayStringAttribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GDisplayStringAttribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GDisplayStringAttribute::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GDisplayStringAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GDisplayStringAttribute*>(other);
  return attribute != nullptr && displayString_.IsEquivalentTo(&attribute->displayString_);
}

uint16_t GDisplayStringAttribute::ApplyTo(GPeripheral*) { return 0; }
