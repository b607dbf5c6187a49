/*
 * Carries an error code and, optionally, the command that failed, and passes both to the
 * peripheral's HandleError. The stored form is a version word, the two-byte code and a flag word,
 * followed by the failed command only when the flag is 1. StoredSize, SaveOwnPart and
 * RestoreOwnPart must keep to the same order and widths.
 */
#include "pipeline/commands/GErrorCommand.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GErrorCommand>, GErrorCommand::kClassId,
                                       "GErrorCommand");

// Version, error code and the failed-command flag.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes + 2;
constexpr uint32_t kFailedCommandHeld = 1;

}  // namespace

GErrorCommand::GErrorCommand(const int32_t& id) : Persistable(id) {}

// A null failedCommand is stored as flag 0, with no object after it.
GErrorCommand::GErrorCommand(uint16_t errorCode, GCommand* failedCommand, const int32_t& id)
    : Persistable(id), errorCode_(errorCode), failed_(failedCommand) {}

uint32_t GErrorCommand::StoredSize() const {
  // The scope opens before either part is measured, so the base part and the failed command are
  // sized under the same table.
  OLSaveTableScope table;
  const uint32_t commandPart = GCommand::StoredSize();
  const uint32_t failed = failed_.IsEmpty() ? 0 : model::ReferenceSize(failed_.Target());
  return commandPart + kOwnPartBytes + failed;
}

template <class Medium>
void GErrorCommand::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, errorCode_);
  model::WriteField(medium, failed_.IsEmpty() ? 0u : kFailedCommandHeld);
  // Written last, as its presence depends on the flag that a reader must see first.
  if (!failed_.IsEmpty()) model::WriteObject(medium, failed_.Target());
}

// A flag that is neither 0 nor 1, or a held command that is missing or no command, is
// damaged data and fails the restore.
template <class Medium>
void GErrorCommand::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint16_t errorCode = 0;
  uint32_t held = 0;
  if (!model::ReadField(medium, errorCode) || !model::ReadField(medium, held)) return;
  // The command is restored into a local pointer, and the members change only once everything has
  // been read. A failure on the way leaves the old code and command in place together.
  GCountedPtr failed;
  if (held == kFailedCommandHeld) {
    if (!model::RestoreHeldChild<GCommand>(medium, failed, false)) return;
  } else if (held != 0) {
    return model::FailRestore(medium);
  }
  errorCode_ = errorCode;
  // After the swap the local holds the previous command and lets go of it on return.
  failed_.Swap(failed);
}

bool GErrorCommand::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Checks for null and for the same class before the cast below.
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  auto* error = static_cast<const GErrorCommand*>(other);
  return error->errorCode_ == errorCode_ && error->failed_.Target() == failed_.Target();
}

uint16_t GErrorCommand::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->HandleError(this);
}

template class PersistablePart<GErrorCommand, GCommand>;
