#pragma once

#include <memory>

#include "ol/strings/OLWString.h"
#include "ui/controls/effects/GScaleToFitFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// "Print Document On:" with the list of papers the printer can print on and "Scale to
// Fit". The list holds the forms within the custom size limits that some installed tray
// takes; it is filled again when the user's custom papers change.
class GFitToLetterWrapper : public GControlWrapper {
 public:
  static constexpr int kPrintOn = 6024;
  static constexpr int kTargetList = 6033;
  static constexpr int kScaleToFit = 6034;
  static constexpr UINT kPrintOnText = 11617;

  explicit GFitToLetterWrapper(std::unique_ptr<GScaleToFitFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;
  virtual void AddMedia(int16_t code, const OLWString& name);
  virtual void FillMediaList();

  // Called once per form the driver offers; goes on while it answers 1.
  static int32_t MediaNameCallback(int32_t number, int16_t mediaCode, const OLWString& name, void* wrapper);

 private:
  GScaleToFitFeature& Fit() const { return static_cast<GScaleToFitFeature&>(*Feature()); }
  // The custom papers or the working custom size changed in this change.
  bool CustomPaperChanged() const;
  bool IsChecked(int id) const;

  GComboBox targets_;
};
