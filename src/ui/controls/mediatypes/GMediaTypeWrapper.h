#pragma once

#include <memory>

#include "ui/controls/mediatypes/GMediaTypeFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// "Type is:" of the Paper tab: the paper types the driver knows and up to five of the
// user's own. While forms are assigned to trays only the assigned types (and Auto Select)
// are offered.
class GMediaTypeWrapper : public GControlWrapper {
 public:
  static constexpr int kList = 2018;
  static constexpr int kLabel = 2017;

  explicit GMediaTypeWrapper(std::unique_ptr<GMediaTypeFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

  void FillList();

 private:
  GMediaTypeFeature& Type() const { return static_cast<GMediaTypeFeature&>(*Feature()); }
  bool Offered(uint16_t stringId, bool assignmentsOnly) const;
  bool IsKnownType(const OLWString& name) const;

  GComboBox list_;
};
