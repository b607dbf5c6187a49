#pragma once

#include <cstdint>
#include <memory>

#include "model/core/MCountedPtrIterator.h"
#include "ol/strings/OLWString.h"
#include "ui/context/GAttributeView.h"
#include "ui/wrappers/GFeature.h"

// A 16-bit value inside a settings sub-composite, chosen from a device choice list: an
// association list whose keys hold the choices' values and whose values hold the string
// ids of their texts. The document options' values are reached from the settings root.
class GNestedValueFeature : public GFeature {
 public:
  GNestedValueFeature(GUIContext* context, int32_t compositeId, int32_t valueId, int32_t choiceListId);
  ~GNestedValueFeature() override;

  int16_t GetState() override { return kAvailable; }
  int GetAccessFlags() override { return GFeature::GetAccessFlags(); }
  virtual int SetValue(int16_t value);
  virtual int16_t GetValue();

  // 1 when the value changed in the current change.
  int HasChanged();
  // Starts a walk of the choice list (none when the device has no such list).
  void ResetChoices();
  // The next choice's text and value; false past the last choice, or at a choice whose
  // text is empty.
  bool NextChoice(OLWString& text, int16_t& value);

 protected:
  GAttributeView View() const;
  int32_t ValueId() const { return valueId_; }

 private:
  int32_t compositeId_;
  int32_t valueId_;
  int32_t choiceListId_;
  std::unique_ptr<MCountedPtrIterator> choices_;
};
