/*
 * Adds the job driver to the stored document command and passes execution to the peripheral's
 * StartDocument. The driver is saved as its handle, not as a pointer, and restoring looks the
 * handle up in the installed directory. The result therefore depends on which drivers are there at
 * that moment.
 */
#include "pipeline/commands/GDocumentStart.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/JobDriverDirectory.h"
#include "pipeline/services/Services.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDocumentStart>, GDocumentStart::kClassId,
                                       "GDocumentStart");

// The driver flag's value when a handle follows.
constexpr uint32_t kDriverAttached = 1;

// Null both when no directory is installed and when the directory has no driver for the handle.
pipeline::JobDriver* FindJobDriver(uint32_t handle) {
  pipeline::JobDriverDirectory* directory = pipeline::Services::InstalledJobDriverDirectory();
  return directory == nullptr ? nullptr : directory->FindJobDriver(handle);
}

}  // namespace

GDocumentStart::GDocumentStart(const int32_t& id) : Persistable(id) {}

GDocumentStart::GDocumentStart(const OLWString& documentName, const OLCString& jobName, const OLWString& outputName,
                               pipeline::JobDriver* driver, MPersistentObject* state, const int32_t& id)
    : Persistable(documentName, outputName, state, id), driver_(driver), jobName_(jobName) {}

// Counts the version and flag words, plus a third word for the handle only when there is a driver.
// It must change together with SaveOwnPart.
uint32_t GDocumentStart::StoredSize() const {
  const uint32_t handleBytes = driver_ == nullptr ? 0 : model::kWordBytes;
  return GDocumentCommand::StoredSize() + 2 * model::kWordBytes + handleBytes;
}

template <class Medium>
void GDocumentStart::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, driver_ == nullptr ? 0u : kDriverAttached);
  if (driver_ != nullptr) model::WriteField(medium, driver_->Handle());
}

// A handle that no job driver answers leaves the command without one.
template <class Medium>
void GDocumentStart::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t attached = 0;
  if (!model::ReadField(medium, attached)) return;
  // Flag 0 is a valid record without a handle, so nothing more is read; reading on would take
  // bytes that belong to whatever follows.
  if (attached == 0) {
    driver_ = nullptr;
    return;
  }
  uint32_t handle = 0;
  // A flag other than 0 or 1, or a handle that cannot be read, fails the restore. A handle that
  // was read but finds no driver does not.
  if (attached != kDriverAttached || !model::ReadField(medium, handle)) return model::FailRestore(medium);
  driver_ = FindJobDriver(handle);
}

bool GDocumentStart::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The base comparison comes first because it rejects null and other classes, which makes the
  // cast valid. Drivers are compared by pointer.
  return GDocumentCommand::IsEquivalentTo(other) && static_cast<const GDocumentStart*>(other)->driver_ == driver_;
}

uint16_t GDocumentStart::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->StartDocument(this);
}

template class PersistablePart<GDocumentStart, GDocumentCommand>;
