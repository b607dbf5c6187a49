#pragma once

#include <memory>

#include "ui/controls/fontdimms/GFontDIMMFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"

// The Fonts group of More Configuration Options: the "Font DIMM(s)" box and its
// "Configure..." button, which opens Configure Font DIMMs. The first tick of the box on a
// printer without DIMMs opens that dialog too. A printer that takes no font DIMMs shows
// none of the group.
class GFontDIMMWrapper : public GControlWrapper {
 public:
  static constexpr int kGroup = 7071;
  static constexpr int kCheckBox = 7047;
  static constexpr int kConfigureButton = 7048;

  GFontDIMMWrapper(std::unique_ptr<GFontDIMMFeature> feature, std::unique_ptr<GModalDialog> configureDialog);
  // The wrapper with its Configure Font DIMMs dialog over the sheet's printer.
  static std::unique_ptr<GFontDIMMWrapper> Make(GUIContext& context);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GFontDIMMFeature& Dimms() const { return static_cast<GFontDIMMFeature&>(*Feature()); }
  void OpenConfigureDialog();
  void ShowControlById(int id, bool show) const;
  void EnableConfigure(bool enable) const;

  std::unique_ptr<GModalDialog> configureDialog_;
  bool openOnFirstTick_ = false;
};
