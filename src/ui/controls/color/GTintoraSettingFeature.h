#pragma once

#include "ui/controls/color/GNestedValueFeature.h"

class GTintoraAttribute;

// One byte of the document's colour settings: the colour map (kind 0) or the halftone
// (kind 1) of one object type (0 text, 1 graphics, 2 photographs).
class GTintoraSettingFeature : public GNestedValueFeature {
 public:
  GTintoraSettingFeature(GUIContext* context, int32_t compositeId, int32_t valueId, int32_t choiceListId,
                         int32_t objectType, int32_t kind);

  // Records the change of the whole settings attribute, then writes the byte; 0 when
  // there is no such attribute or the value does not fit a byte.
  int SetValue(int16_t value) override;
  int16_t GetValue() override;

 private:
  GTintoraAttribute* Settings() const;

  int32_t objectType_;
  int32_t kind_;
};
