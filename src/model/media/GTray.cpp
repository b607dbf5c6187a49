/*
 * Builds, copies, stores and compares a tray made of plain fields, an optional medium held by a
 * unique_ptr and a display string held by value. StoredSize, SaveOwnPart and RestoreOwnPart follow
 * one layout: version, fields, presence flag, the medium if there is one, then the display string.
 * A change to one of them has to be made in all three. Copying duplicates the medium, so a copy
 * and its source never share it.
 */
#include "model/media/GTray.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTray>, GTray::kClassId, "GTray");

// Version and the medium's presence flag.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;
constexpr int32_t kMediumPresent = 1;

std::unique_ptr<GMedia> CopyOf(const GMedia* medium) {
  return medium == nullptr ? nullptr : std::make_unique<GMedia>(*medium);
}

}  // namespace

GTray::GTray() { displayString_.MarkEmbedded(); }

// Both values start at 0, capacity and level are unknown, and there is no medium.
GTray::GTray(const OLCString& name, int16_t trayNumber, const int32_t& id)
    : GTray(name, trayNumber, 0, 0, model::TrayBinFields::kUnknown, model::TrayBinFields::kUnknown, nullptr, id) {}

GTray::GTray(const OLCString& name, int16_t trayNumber, int32_t firstValue, int32_t secondValue, int32_t capacity,
             int32_t level, GMedia* medium, const int32_t& id)
    : Persistable(id), fields_{name, trayNumber, firstValue, secondValue, capacity, level}, medium_(medium) {
  displayString_.MarkEmbedded();
}

GTray::GTray(uint16_t displayStringId, const OLCString& name, int16_t trayNumber, int32_t firstValue,
             int32_t secondValue, int32_t capacity, int32_t level, GMedia* medium, const char* displayText,
             const char* moduleName, const int32_t& id)
    : GTray(name, trayNumber, firstValue, secondValue, capacity, level, medium, id) {
  // The delegated constructor has finished here, so if this line throws, the tray's destructor
  // runs and deletes the medium.
  displayString_ = GDisplayString(displayStringId, displayText, moduleName);
}

GTray::GTray(const GTray& other)
    : Persistable(other),
      fields_(other.fields_),
      medium_(CopyOf(other.medium_.get())),
      displayString_(other.displayString_) {
  displayString_.MarkEmbedded();
}

GTray& GTray::operator=(const GTray& other) {
  if (this == &other) return *this;
  GAttribute::operator=(other);
  fields_ = other.fields_;
  // The copy is made before the old medium is deleted. A pointer lent earlier by Medium() is
  // invalid after this.
  medium_ = CopyOf(other.medium_.get());
  displayString_ = other.displayString_;
  return *this;
}

GTray::~GTray() = default;

// The medium and the display string are written whole, with their class tags.
uint32_t GTray::StoredSize() const {
  // Constructed before the first ReferenceSize call and alive until the return, so the medium and
  // the display string are sized within one scope.
  OLSaveTableScope table;
  const uint32_t medium = medium_ == nullptr ? 0 : model::ReferenceSize(medium_.get());
  return GAttribute::StoredSize() + kOwnPartBytes + fields_.StoredSize() + medium +
         model::ReferenceSize(&displayString_);
}

template <class Store>
void GTray::SaveOwnPart(Store& medium) const {
  model::WriteVersionWord(medium, kVersion);
  fields_.Save(medium);
  // The flag is written even without a medium, since the reader needs it to know whether an object
  // follows or the display string comes next.
  model::WriteField(medium, medium_ == nullptr ? 0 : kMediumPresent);
  if (medium_ != nullptr) model::WriteObject(medium, medium_.get());
  model::WriteObject(medium, &displayString_);
}

// A record of a later version is left unread. Version 1 records end before the display
// string, which then keeps its value. A presence flag other than 1 means no medium. The
// other fields and the medium change only when all arrived.
template <class Store>
void GTray::RestoreOwnPart(Store& medium) {
  uint32_t version = 0;
  if (!model::ReadVersionWord(medium, version) || version > kVersion) return;
  model::TrayBinFields fields;
  int32_t mediumPresent = 0;
  if (!fields.Restore(medium) || !model::ReadField(medium, mediumPresent)) return;
  std::unique_ptr<GMedia> restoredMedium;
  if (mediumPresent == kMediumPresent && !model::RestoreOwnedObject(medium, restoredMedium)) return;
  // The test uses kVersion itself: were that raised to 3, version 2 records would skip their
  // display string, so this line must be revisited with any new version. The string is read
  // straight into the member, after everything else has arrived.
  if (version == kVersion && !model::RestoreObjectInto(medium, &displayString_)) return;
  fields_ = fields;
  // The former medium is deleted here, also when the record has none and the tray ends up without
  // one.
  medium_ = std::move(restoredMedium);
}

bool GTray::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* tray = dynamic_cast<const GTray*>(other);
  if (tray == nullptr || tray->fields_ != fields_ || !displayString_.IsEquivalentTo(&tray->displayString_)) {
    return false;
  }
  // With at least one pointer null, the comparison is true only when both are, so the call below
  // never meets a null medium.
  if (medium_ == nullptr || tray->medium_ == nullptr) return medium_ == tray->medium_;
  return medium_->IsEquivalentTo(tray->medium_.get());
}

uint16_t GTray::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

template class PersistablePart<GTray, GAttribute>;
