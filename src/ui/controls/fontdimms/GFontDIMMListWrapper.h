#pragma once

#include <memory>
#include <string>

#include "ui/controls/fontdimms/GFontDIMMSetFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"
#include "ui/wrappers/GMultiSelectList.h"

// Configure Font DIMMs: the installed DIMMs and the fonts of the selected ones, each
// marked enabled or disabled; enabling or disabling the selected fonts, removing the
// selected DIMMs and adding one through the Add Font DIMM dialog. OK commits, Cancel
// reverts.
class GFontDIMMListWrapper : public GControlWrapper {
 public:
  GFontDIMMListWrapper(std::unique_ptr<GFontDIMMSetFeature> feature, std::unique_ptr<GModalDialog> addDialog);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override {}

  GFontDIMMSetFeature& Sets() const { return static_cast<GFontDIMMSetFeature&>(*Feature()); }

 private:
  void RefillDimmList();
  void OnDimmSelection();
  void RefillFontList();
  void OnFontSelection();
  void ToggleSelectedFonts();
  void RemoveSelectedDimms();
  void AddDimm();
  // The selected items' texts, last selected first.
  std::vector<std::u16string> SelectedTexts(GMultiSelectList& list);
  std::u16string WithoutSuffix(const std::u16string& text) const;
  void EnableButton(int id, bool enable) const;

  GMultiSelectList dimmList_;
  GMultiSelectList fontList_;
  std::unique_ptr<GModalDialog> addDialog_;
  // 1: the button enables the selected fonts; 0: it disables them.
  int mode_ = 1;
  std::u16string enableCaption_;
  std::u16string disableCaption_;
  std::u16string enabledSuffix_;
  std::u16string disabledSuffix_;
};
