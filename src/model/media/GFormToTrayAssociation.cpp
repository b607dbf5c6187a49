/*
 * Holds one form, tray and paper type assignment as three separately owned value objects and a
 * name. The constructors all create the three objects, so the getters read them without a null
 * check. Copying duplicates the objects, and restoring replaces them together. Save and restore
 * must keep to the order tray, form, paper type, name.
 */
#include "model/media/GFormToTrayAssociation.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GFormToTrayAssociation>,
                                       GFormToTrayAssociation::kClassId, "GFormToTrayAssociation");

// Version and the name's length.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

// Values above 32767 turn negative in the 16-bit signed attribute, and the getters cast them back:
// 40000 is held as -25536 and read as 40000.
std::unique_ptr<GValueAttribute> NumberAttribute(uint16_t value) {
  return std::make_unique<GValueAttribute>(static_cast<int16_t>(value), 0);
}

}  // namespace

GFormToTrayAssociation::GFormToTrayAssociation() : GFormToTrayAssociation(0, 0, 0) {}

GFormToTrayAssociation::GFormToTrayAssociation(uint16_t formId, uint16_t tray, uint16_t mediaTypeId)
    : GFormToTrayAssociation(formId, tray, mediaTypeId, OLWString()) {}

// The form comes first among the parameters, but the tray comes first among the members and in the
// stored record.
GFormToTrayAssociation::GFormToTrayAssociation(uint16_t formId, uint16_t tray, uint16_t mediaTypeId,
                                               const OLWString& formName)
    : tray_(NumberAttribute(tray)),
      form_(NumberAttribute(formId)),
      mediaType_(NumberAttribute(mediaTypeId)),
      formName_(formName) {}

GFormToTrayAssociation::GFormToTrayAssociation(const GFormToTrayAssociation& other)
    : Persistable(other),
      tray_(other.tray_->CreateCopy()),
      form_(other.form_->CreateCopy()),
      mediaType_(other.mediaType_->CreateCopy()),
      formName_(other.formName_) {}

GFormToTrayAssociation::~GFormToTrayAssociation() = default;

uint32_t GFormToTrayAssociation::StoredSize() const {
  OLSaveTableScope table;
  // The name takes two bytes per character, on top of its length word in kOwnPartBytes.
  return GAttribute::StoredSize() + kOwnPartBytes + 2 * formName_.Length() + model::ReferenceSize(tray_.get()) +
         model::ReferenceSize(form_.get()) + model::ReferenceSize(mediaType_.get());
}

template <class Medium>
void GFormToTrayAssociation::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  // The three objects are of one class, so a restore reading them in another order would swap the
  // numbers without any type mismatch.
  model::WriteObject(medium, tray_.get());
  model::WriteObject(medium, form_.get());
  model::WriteObject(medium, mediaType_.get());
  model::WriteField(medium, formName_);
}

// The association changes only when the three numbers and the name all arrived.
template <class Medium>
void GFormToTrayAssociation::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  std::unique_ptr<GValueAttribute> tray;
  std::unique_ptr<GValueAttribute> form;
  std::unique_ptr<GValueAttribute> mediaType;
  OLWString formName;
  // Reading stops at the first failure, and the local pointers then free whatever had already been
  // read.
  if (!model::RestoreOwnedObject(medium, tray) || !model::RestoreOwnedObject(medium, form) ||
      !model::RestoreOwnedObject(medium, mediaType) || !model::ReadField(medium, formName)) {
    return;
  }
  tray_ = std::move(tray);
  form_ = std::move(form);
  mediaType_ = std::move(mediaType);
  formName_ = formName;
}

bool GFormToTrayAssociation::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* association = dynamic_cast<const GFormToTrayAssociation*>(other);
  // Each number is compared by the attribute's own equivalence test, not just by its value.
  return association != nullptr && tray_->IsEquivalentTo(association->tray_.get()) &&
         form_->IsEquivalentTo(association->form_.get()) && mediaType_->IsEquivalentTo(association->mediaType_.get()) &&
         formName_ == association->formName_;
}

uint16_t GFormToTrayAssociation::ApplyTo(GPeripheral*) { return 1; }

template class PersistablePart<GFormToTrayAssociation, GAttribute>;
