#include "model/graphics/GRasterOperation.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRasterOperation>, GRasterOperation::kClassId,
                                       "GRasterOperation");

// Version, code and kind.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 2 + 4;

}  // namespace

GRasterOperation* GRasterOperation::CreateSameKind() const { return new GRasterOperation(); }

GRasterOperation* GRasterOperation::CreateCopy() const { return new GRasterOperation(*this); }

uint16_t GRasterOperation::ClassId() const { return kClassId; }

uint32_t GRasterOperation::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GRasterOperation::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, code_);
  model::WriteField(medium, codeKind_);
}

template <class Medium>
void GRasterOperation::RestoreOwnPart(Medium& medium) {
  uint16_t code = 0;
  int32_t codeKind = 0;
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, code) || !model::ReadField(medium, codeKind)) {
    return;
  }
  code_ = code;
  codeKind_ = codeKind;
}

void GRasterOperation::SaveToStream(OLOutStream& stream) const {
  GGraphicAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GRasterOperation::SaveToFile(OLBinaryFile& file) const {
  GGraphicAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GRasterOperation::RestoreFromStream(OLInStream& stream) {
  GGraphicAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GRasterOperation::RestoreFromFile(OLBinaryFile& file) {
  GGraphicAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GRasterOperation::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GGraphicAttribute::IsDerivedFrom(classId);
}

bool GRasterOperation::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  auto* operation = static_cast<const GRasterOperation*>(other);
  return operation->code_ == code_ && operation->codeKind_ == codeKind_;
}

uint16_t GRasterOperation::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}
