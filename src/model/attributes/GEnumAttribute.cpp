/*
 * Keeps a list of options of one class and a pointer to the selected one. The pointer is borrowed
 * from the children held by the base composite, so the methods that add or remove options also
 * bring the selection up to date. The base part, with the options, is stored before the selection,
 * which lets the selection refer back to an option already read. Selecting and stepping only move
 * the pointer and leave the options alone.
 */
#include "model/attributes/GEnumAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GEnumAttribute>, GEnumAttribute::kClassId,
                                       "GEnumAttribute");

constexpr uint32_t kOptionClassBytes = 2;

}  // namespace

GEnumAttribute::GEnumAttribute(const GEnumAttribute& other)
    : Persistable(other), optionClassId_(other.optionClassId_) {
  // The options are shared, so the source's selection is one of this copy's options.
  if (other.selected_ != nullptr && HoldsChild(other.selected_)) selected_ = other.selected_;
}

uint32_t GEnumAttribute::StoredSize() const {
  OLSaveTableScope table;
  // Sized in a statement of its own because the operands of + have no fixed order of evaluation.
  // The options must be counted before the selection, which is then only a reference to one of
  // them.
  const uint32_t composite = GAttributeComposite::StoredSize();
  return composite + model::kWordBytes + model::ReferenceSize(selected_) + kOptionClassBytes;
}

template <class Medium>
void GEnumAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, selected_);
  model::WriteField(medium, optionClassId_);
}

// The selection is stored as a back reference to one of the options. A back reference
// to anything else drops the selection; a new object in its place belongs to nobody and
// fails the restore, which then deletes it.
template <class Medium>
void GEnumAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // Taken before the read, so that a change shows what was read: 7 before and 7 after means a back
  // reference or null, 7 and then 8 means a new object.
  const uint32_t objectsBefore = model::RestoredObjectCount();
  OLCollectable* stored = nullptr;
  if (!OLTryRestoreObject(medium, stored)) {
    model::FailRestore(medium);
    return;
  }
  if (model::RestoredObjectCount() != objectsBefore) {
    model::FailRestore(medium);
    return;
  }
  uint16_t optionClassId = 0;
  if (!model::ReadField(medium, optionClassId)) return;
  auto* option = dynamic_cast<MPersistentObject*>(stored);
  selected_ = option != nullptr && HoldsChild(option) ? option : nullptr;
  optionClassId_ = optionClassId;
}

bool GEnumAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* enumeration = dynamic_cast<const GEnumAttribute*>(other);
  if (enumeration == nullptr || !GAttributeComposite::IsEquivalentTo(other)) return false;
  if (enumeration->optionClassId_ != optionClassId_) return false;
  // With a selection missing on either side, the two match only when both are missing. Otherwise
  // the selected options are compared by content, since each attribute may hold its own objects.
  if (selected_ == nullptr || enumeration->selected_ == nullptr) return selected_ == enumeration->selected_;
  return selected_->IsEquivalentTo(enumeration->selected_);
}

uint16_t GEnumAttribute::KindId() const { return kClassId; }

void GEnumAttribute::Add(MPersistentObject* object) {
  // This test must come before the ones that delete: an option already held is equivalent to
  // itself and would be deleted while still in the list.
  if (object == nullptr || object == this || HoldsChild(object)) return;
  // Add takes over the object, so a rejected one is deleted here and the caller must not use it
  // after the call.
  if (optionClassId_ != 0 && object->ClassId() != optionClassId_) {
    delete object;
    return;
  }
  if (optionClassId_ == 0) optionClassId_ = object->ClassId();
  if (FindEquivalent(object) != nullptr) {
    delete object;
    return;
  }
  const int32_t before = Count();
  Append(object);
  // The count tells whether Append really took the object; only then may it become the selection.
  if (Count() != before && selected_ == nullptr) selected_ = object;
}

MPersistentObject* GEnumAttribute::Remove(const MPersistentObject* object) {
  MPersistentObject* removed = GAttributeComposite::Remove(object);
  // Checked after the removal, by membership. With options A, B and C and B selected, removing B
  // selects A, while removing C leaves B selected.
  if (selected_ != nullptr && !HoldsChild(selected_)) {
    selected_ = nullptr;
    SelectFirstWhenUnselected();
  }
  return removed;
}

MPersistentObject* GEnumAttribute::RemoveById(const int32_t& id) {
  MPersistentObject* found = FindById(id);
  // Goes through Remove so that the selection is repaired as well.
  return found == nullptr ? nullptr : Remove(found);
}

MPersistentObject* GEnumAttribute::RemoveByClassId(const uint16_t& classId) {
  MPersistentObject* found = FindByClassId(classId);
  return found == nullptr ? nullptr : Remove(found);
}

void GEnumAttribute::RemoveAll() {
  GAttributeComposite::RemoveAll();
  // The option class stays, so an emptied enumeration still accepts only options of that class.
  selected_ = nullptr;
}

void GEnumAttribute::AssignFrom(const GAttribute*) {}

uint16_t GEnumAttribute::ApplyTo(GPeripheral* peripheral) {
  const uint16_t status = pipeline::ApplyToPeripheral(peripheral, this);
  // The changed flag is cleared whatever status the peripheral gave.
  SetChanged(0);
  return status;
}

MPersistentObject* GEnumAttribute::Select(const MPersistentObject* object) {
  // The object only serves as a pattern; the selection becomes the attribute's own equivalent
  // option, so the caller keeps its object.
  MPersistentObject* found = FindEquivalent(object);
  if (found != nullptr) selected_ = found;
  return found;
}

int32_t GEnumAttribute::IndexOfSelected() const {
  const MCountedPtrVector& options = Children();
  for (int32_t i = 0; i < options.Count(); ++i) {
    if (selected_ != nullptr && options.At(i)->Target() == selected_) return i;
  }
  return -1;
}

void GEnumAttribute::SelectNext() {
  const int32_t index = IndexOfSelected();
  // Without the test for -1, index + 1 would be 0 and the first option would be selected. With
  // three options, index 2 stays because 3 is not below 3.
  if (index >= 0 && index + 1 < Count()) selected_ = Children().At(index + 1)->Target();
}

void GEnumAttribute::SelectPrevious() {
  const int32_t index = IndexOfSelected();
  if (index > 0) selected_ = Children().At(index - 1)->Target();
}

void GEnumAttribute::SelectFirstWhenUnselected() {
  if (selected_ == nullptr && Count() > 0) selected_ = Children().At(0)->Target();
}

template class PersistablePart<GEnumAttribute, GAttributeComposite>;
