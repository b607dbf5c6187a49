#pragma once

#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"
#include "ui/wrappers/GFeature.h"

class GDriver;

// The texts of the About box and the box itself: the driver's version line, the
// printer's identification, the add-on extensions registered for the printer with their
// support texts, and when and by whom the configuration was last changed. Both lists are
// gathered again each time the box opens.
class GAboutFeature : public GFeature {
 public:
  static constexpr int kDialogId = 11520;
  static constexpr int kVersionText = 11521;
  static constexpr int kExtensionList = 11522;
  static constexpr int kIdentityText = 11523;
  static constexpr int kModelText = 11524;
  static constexpr int kNoteText = 11526;
  static constexpr int kPicture = 11527;
  static constexpr int kUpdateList = 11539;
  static constexpr UINT kPictureBitmap = 11255;
  static constexpr UINT kPictureMask = 11256;

  // The driver answers the printer-data questions; not owned, may be null.
  GAboutFeature(GUIContext* context, GDriver* driver) : GFeature(context), driver_(driver) {}

  int16_t GetState() override { return 0; }

  // Five lines per registered extension that has a name: name and version, description,
  // support, further text, and a line of hyphens.
  void BuildExtensionLines();
  // The automatic and administrator configuration stamps (when in use), the date of the
  // last change and who made it.
  void BuildUpdateLines();
  const std::vector<OLWString>& ExtensionLines() const { return extensionLines_; }
  const std::vector<OLWString>& UpdateLines() const { return updateLines_; }

  // Builds both lists and runs the box from the resource module; its result.
  INT_PTR ShowAboutBox(HWND owner, int dialogId);
  // The box's dialog procedure; the feature comes as the WM_INITDIALOG parameter.
  static INT_PTR AboutBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // "Version " number text, with " (ZIR 2.0)" when the device allows extensions.
  OLWString VersionLine();
  // The display texts of the identification items 515 and 516 joined.
  OLWString IdentityLine();
  // The display text of item 517 and, when the resource module has one, " - " and its
  // product line.
  OLWString ModelLine();

 private:
  OLWString PrinterString(const char16_t* name);
  OLWString DisplayText(int32_t id);
  void FillBox(HWND window);

  GDriver* driver_;
  std::vector<OLWString> extensionLines_;
  std::vector<OLWString> updateLines_;
};
