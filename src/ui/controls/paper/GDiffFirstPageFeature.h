#pragma once

#include "ui/wrappers/GValueFeature.h"

// "Use different paper for first page" (UseDiffFirstPageChoice). While it is off, the
// other pages take the first page's source and type.
class GDiffFirstPageFeature : public GValueFeature {
 public:
  explicit GDiffFirstPageFeature(GUIContext* context);

  int16_t GetState() override;
  int SetValue(int16_t value) override;

 private:
  void CopyFirstPageToRest();
};
