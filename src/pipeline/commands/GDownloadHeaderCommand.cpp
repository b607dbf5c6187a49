/*
 * Keeps a header code, stores it after a version word and passes execution to the peripheral's
 * DownloadHeader. The registration lets the class be created by its id.
 */
#include "pipeline/commands/GDownloadHeaderCommand.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDownloadHeaderCommand>,
                                       GDownloadHeaderCommand::kClassId, "GDownloadHeaderCommand");

}  // namespace

GDownloadHeaderCommand::GDownloadHeaderCommand(const int32_t& id) : Persistable(id) {}

GDownloadHeaderCommand::GDownloadHeaderCommand(uint32_t headerCode, const int32_t& id)
    : Persistable(id), headerCode_(headerCode) {}

// The two words are the version and the header code, as SaveOwnPart writes them.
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
  // The code is taken over only after a complete read; otherwise the command keeps the one it had.
  if (model::ReadField(medium, headerCode)) headerCode_ = headerCode;
}

bool GDownloadHeaderCommand::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Null and other classes are turned away here, before the cast to this class.
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  return static_cast<const GDownloadHeaderCommand*>(other)->headerCode_ == headerCode_;
}

// Without a peripheral the answer is 0 and nothing is sent.
uint16_t GDownloadHeaderCommand::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DownloadHeader(this);
}

// The save and restore templates are defined only in this source, so the instantiation has to
// stand here, after them.
template class PersistablePart<GDownloadHeaderCommand, GCommand>;
