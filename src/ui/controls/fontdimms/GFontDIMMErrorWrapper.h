#pragma once

#include <memory>

#include "ui/wrappers/GControlWrapper.h"

class GAddFontDIMMFeature;

// Error Configuring DIMM Fonts: one list per error list of the Add Font DIMM feature, a
// list without files disabled.
class GFontDIMMErrorWrapper : public GControlWrapper {
 public:
  explicit GFontDIMMErrorWrapper(std::unique_ptr<GFeature> feature);

  // The feature whose error lists are shown.
  virtual void SetSource(GAddFontDIMMFeature* source) { source_ = source; }
  void OnAttach() override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override {}

 private:
  GAddFontDIMMFeature* source_ = nullptr;
};
