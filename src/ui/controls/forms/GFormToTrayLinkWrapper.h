#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLWString.h"
#include "ui/controls/forms/GFormToTrayLinkFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The NT Forms page's one group: the tray list, and the paper size and type assigned to
// the tray shown, with Clear All. A size or type a tray cannot take is not offered for
// it; choosing a type without a size assigns the locale's paper, and choosing no size
// drops the type too.
class GFormToTrayLinkWrapper : public GControlWrapper {
 public:
  static constexpr int kTrayList = 12003;
  static constexpr int kSizeList = 12006;
  static constexpr int kTypeList = 12008;
  static constexpr int kClearAll = 12009;

  GFormToTrayLinkWrapper(std::unique_ptr<GFormToTrayLinkFeature> feature, const GControlHelpEntry* helpMap);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;
  // Adds the form to the size list when the current tray can take it; 1 (go on).
  virtual int AddMediaName(uint16_t form, const OLWString& name);

  static int32_t MediaNameCallback(int32_t ignored, int16_t form, const OLWString& name, void* wrapper);

 private:
  GFormToTrayLinkFeature& Forms() const { return *forms_; }
  // With `validate`, a current tray that is not listed becomes the default tray.
  void FillTrays(bool validate);
  void FillSizes();
  void FillTypes();
  uint16_t SelectedForm() const;
  uint16_t SelectedType() const;

  GFormToTrayLinkFeature* forms_;
  GComboBox trays_;
  GComboBox sizes_;
  GComboBox types_;
  int16_t tray_ = 0;
};
