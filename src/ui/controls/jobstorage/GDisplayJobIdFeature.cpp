/*
 * Seeds a setting from a per-user value on the first read, then acts as a plain value feature.
 */
#include "ui/controls/jobstorage/GDisplayJobIdFeature.h"

#include "driver/GOSFactory.h"
#include "driver/LocalJobStorageKey.h"
#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GDisplayJobIdFeature::GDisplayJobIdFeature(GUIContext* context) : GValueFeature(context, attr::kDisplayJobID) {}

int16_t GDisplayJobIdFeature::GetValue() {
  // Once read, the user's value no longer overrides later changes. It is inverted: 0 or absent
  // gives 1, while 5 gives 0.
  if (!userChoiceRead_) {
    userChoiceRead_ = true;
    GOSFactory* factory = GOSFactory::Instance();
    GDriver* driver = Context()->UIDriver();
    uint32_t noticeOff = 0;
    if (factory != nullptr && driver != nullptr) {
      noticeOff = factory->GetUserDword(driver::LocalJobStorageKey(*driver), OLWString(driver::kLocalJobStorageValue), 0);
    }
    (void)SetValue(noticeOff == 0 ? 1 : 0);
  }
  return GValueFeature::GetValue();
}
