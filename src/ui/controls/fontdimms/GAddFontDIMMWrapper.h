#pragma once

#include <memory>
#include <string>

#include "ui/controls/fontdimms/GAddFontDIMMFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"

// Add Font DIMM: the new DIMM's name, the font files chosen through the open-file dialog
// (Browse...) and their folder; OK imports them, and the error dialog lists the files
// that could not be used.
class GAddFontDIMMWrapper : public GControlWrapper {
 public:
  GAddFontDIMMWrapper(std::unique_ptr<GAddFontDIMMFeature> feature, std::unique_ptr<GModalDialog> errorDialog);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override {}
  // Runs the open-file dialog and takes the files chosen in it.
  virtual void Browse();

  [[nodiscard]] const std::u16string& Location() const { return location_; }
  [[nodiscard]] const std::u16string& Pattern() const { return pattern_; }
  GAddFontDIMMFeature& Importer() const { return static_cast<GAddFontDIMMFeature&>(*Feature()); }

 private:
  // Takes the open-file dialog's answer: the folder and the chosen names.
  void TakeChosenFiles(const std::u16string& buffer, size_t nameOffset, DWORD filterIndex);
  void Import();

  std::u16string location_;
  std::u16string pattern_ = u"*.pfm";
  std::unique_ptr<GModalDialog> errorDialog_;
};
