#include "pipeline/commands/GDownloadHeaderCommand.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDownloadHeaderCommand>,
                                       GDownloadHeaderCommand::kClassId, "GDownloadHeaderCommand");

}  // namespace

GDownloadHeaderCommand::GDownloadHeaderCommand(const int32_t& id) : GCommand(id) {}

GDownloadHeaderCommand::GDownloadHeaderCommand(uint32_t headerCode, const int32_t& id)
    : GCommand(id), headerCode_(headerCode) {}

GDownloadHeaderCommand* GDownloadHeaderCommand::CreateSameKind() const { return new GDownloadHeaderCommand(); }

GDownloadHeaderCommand* GDownloadHeaderCommand::CreateCopy() const { return new GDownloadHeaderCommand(*this); }

uint16_t GDownloadHeaderCommand::ClassId() const { return kClassId; }

uint32_t GDownloadHeaderCommand::StoredSize() const { return GCommand::StoredSize() + 2 * model::kWordBytes; }

template <class Medium>
void GDownloadHeaderCommand::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, headerCode_);
}

template <class Medium>
void GDownloadHeaderCommand::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t headerCode = 0;
  if (model::ReadField(medium, headerCode)) headerCode_ = headerCode;
}

void GDownloadHeaderCommand::SaveToStream(OLOutStream& stream) const {
  GCommand::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GDownloadHeaderCommand::SaveToFile(OLBinaryFile& file) const {
  GCommand::SaveToFile(file);
  SaveOwnPart(file);
}

void GDownloadHeaderCommand::RestoreFromStream(OLInStream& stream) {
  GCommand::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GDownloadHeaderCommand::RestoreFromFile(OLBinaryFile& file) {
  GCommand::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GDownloadHeaderCommand::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GCommand::IsDerivedFrom(classId);
}

bool GDownloadHeaderCommand::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  return static_cast<const GDownloadHeaderCommand*>(other)->headerCode_ == headerCode_;
}

uint16_t GDownloadHeaderCommand::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DownloadHeader(this);
}
