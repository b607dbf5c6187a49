/*
 * Reads and writes one value through a settings view placed on its composite, and walks a device
 * choice list for the texts and values to offer. Each access builds a new view, but the walk keeps
 * its iterator between calls. ResetChoices must therefore come before the first NextChoice, and
 * again before another walk, since NextChoice drops the iterator when it ends.
 */
#include "ui/controls/color/GNestedValueFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ResourceModule.h"

GNestedValueFeature::GNestedValueFeature(GUIContext* context, int32_t compositeId, int32_t valueId,
                                         int32_t choiceListId)
    : GFeature(context), compositeId_(compositeId), valueId_(valueId), choiceListId_(choiceListId) {}

GNestedValueFeature::~GNestedValueFeature() = default;

GAttributeView GNestedValueFeature::View() const {
  GAttributeView view = Context()->SettingsView();
  if (compositeId_ != attr::kDocumentOptions) (void)view.EnterComposite(compositeId_);
  return view;
}

int GNestedValueFeature::SetValue(int16_t value) { return View().SetValue(valueId_, value); }

int16_t GNestedValueFeature::GetValue() {
  // The result of the read is ignored, so 0 stands in when no value is delivered.
  int value = 0;
  (void)View().GetValue(valueId_, &value);
  return static_cast<int16_t>(value);
}

int GNestedValueFeature::HasChanged() { return View().HasChanged(valueId_); }

void GNestedValueFeature::ResetChoices() {
  MPersistentObject* list = Context()->DeviceView().FindAttribute(choiceListId_, MAssociationList::kClassId);
  choices_.reset(list != nullptr ? list->NewIterator() : nullptr);
}

bool GNestedValueFeature::NextChoice(OLWString& text, int16_t& value) {
  while (choices_ != nullptr && choices_->Advance()) {
    const auto* choice = dynamic_cast<const MPersistentAssociation*>(choices_->Current());
    // Entries of another type, or without a value attribute on both sides, are skipped and the
    // walk goes on.
    if (choice == nullptr) continue;
    const auto* key = dynamic_cast<const GValueAttribute*>(choice->Key());
    const auto* stringId = dynamic_cast<const GValueAttribute*>(choice->Value());
    if (key == nullptr || stringId == nullptr) continue;
    (void)LoadResString(static_cast<uint16_t>(stringId->Value()), text);
    // An empty text ends the whole walk, so choices after it are not reached.
    if (text.Length() == 0) break;
    value = key->Value();
    return true;
  }
  choices_.reset();
  return false;
}
