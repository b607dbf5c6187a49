#pragma once

#include "ui/wrappers/GValueFeature.h"

// Whether the job identification is shown when printing (DisplayJobID). On its first
// read it takes the user's own choice: the per-user "LocalJobStorage" value being 0
// (or absent) shows it.
class GDisplayJobIdFeature : public GValueFeature {
 public:
  explicit GDisplayJobIdFeature(GUIContext* context);

  int16_t GetValue() override;

 private:
  bool userChoiceRead_ = false;
};
