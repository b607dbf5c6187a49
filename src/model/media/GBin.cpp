/*
 * Builds, copies, compares and stores one output bin. Saving writes a version word, the tray and
 * bin fields, the third and fourth values and the display string. Restoring reads them back in
 * that order, and the stored size adds up the same parts, so a change to one of the three must be
 * made in all. The display string is a member object, marked as embedded whenever a bin is
 * constructed.
 */
#include "model/media/GBin.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBin>, GBin::kClassId, "GBin");

// Version, third and fourth value.
constexpr uint32_t kOwnPartBytes = 3 * model::kWordBytes;

}  // namespace

GBin::GBin() { displayString_.MarkEmbedded(); }

GBin::GBin(const OLCString& name, int16_t binNumber, const int32_t& id)
    : GBin(name, binNumber, 0, 0, model::TrayBinFields::kUnknown, model::TrayBinFields::kUnknown, 0, 0, id) {}

GBin::GBin(const OLCString& name, int16_t binNumber, int32_t firstValue, int32_t secondValue, int32_t capacity,
           int32_t level, int32_t thirdValue, int32_t fourthValue, const int32_t& id)
    : Persistable(id),
      fields_{name, binNumber, firstValue, secondValue, capacity, level},
      thirdValue_(thirdValue),
      fourthValue_(fourthValue) {
  displayString_.MarkEmbedded();
}

GBin::GBin(uint16_t displayStringId, const OLCString& name, int16_t binNumber, int32_t firstValue, int32_t secondValue,
           int32_t capacity, int32_t level, int32_t thirdValue, int32_t fourthValue, const char* displayText,
           const char* moduleName, const int32_t& id)
    : GBin(name, binNumber, firstValue, secondValue, capacity, level, thirdValue, fourthValue, id) {
  // The constructor delegated to has already marked the member as embedded; a delegating
  // constructor can initialise no members itself, so the text is assigned afterwards.
  displayString_ = GDisplayString(displayStringId, displayText, moduleName);
}

GBin::GBin(const GBin& other)
    : Persistable(other),
      fields_(other.fields_),
      thirdValue_(other.thirdValue_),
      fourthValue_(other.fourthValue_),
      displayString_(other.displayString_) {
  displayString_.MarkEmbedded();
}

GBin& GBin::operator=(const GBin& other) {
  if (this == &other) return *this;
  GAttribute::operator=(other);
  fields_ = other.fields_;
  thirdValue_ = other.thirdValue_;
  fourthValue_ = other.fourthValue_;
  displayString_ = other.displayString_;
  return *this;
}

// The embedded display string is written whole, with its class tag.
uint32_t GBin::StoredSize() const {
  OLSaveTableScope table;
  return GAttribute::StoredSize() + kOwnPartBytes + fields_.StoredSize() + model::ReferenceSize(&displayString_);
}

template <class Medium>
void GBin::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  fields_.Save(medium);
  model::WriteField(medium, thirdValue_);
  model::WriteField(medium, fourthValue_);
  model::WriteObject(medium, &displayString_);
}

// A record of a later version is left unread. Version 1 records end before the display
// string, which then keeps its value. The other fields change only when all arrived.
template <class Medium>
void GBin::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  if (!model::ReadVersionWord(medium, version) || version > kVersion) return;
  model::TrayBinFields fields;
  int32_t thirdValue = 0;
  int32_t fourthValue = 0;
  if (!fields.Restore(medium) || !model::ReadField(medium, thirdValue) || !model::ReadField(medium, fourthValue)) return;
  // Read last, straight into the member. A version 1 record skips this and goes on to the
  // assignments below; a version 2 record must deliver it, or the other fields stay as they were.
  // Raising kVersion means rewriting this test, or version 2 records would be treated as having no
  // display string.
  if (version == kVersion && !model::RestoreObjectInto(medium, &displayString_)) return;
  fields_ = fields;
  thirdValue_ = thirdValue;
  fourthValue_ = fourthValue;
}

bool GBin::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The id counts too: two bins with equal values but different ids are not equivalent.
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* bin = dynamic_cast<const GBin*>(other);
  return bin != nullptr && bin->fields_ == fields_ && bin->thirdValue_ == thirdValue_ &&
         bin->fourthValue_ == fourthValue_ && displayString_.IsEquivalentTo(&bin->displayString_);
}

uint16_t GBin::ApplyTo(GPeripheral*) { return 1; }

// The header declares this instantiation extern, and the save and restore templates are defined
// only here, so their code has to be generated here.
template class PersistablePart<GBin, GAttribute>;
