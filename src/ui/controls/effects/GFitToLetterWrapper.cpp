/*
 * Connects a check box, a paper list and a second check box to the settings for printing on
 * another paper size. The list is filled by a driver enumeration that calls back into AddMedia for
 * each form. User input flows through OnMessage to OnCommand, which stores all the controls
 * together; ShowValue carries the settings back to the controls, and UpdateState decides which of
 * them can be used. The list has to be attached before anything fills it or selects in it.
 */
#include "ui/controls/effects/GFitToLetterWrapper.h"

#include "model/attributes/AttributeIds.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/GMediaTrayCheck.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GFitToLetterWrapper::kPrintOn, 507},
                                          {GFitToLetterWrapper::kTargetList, 508},
                                          {GFitToLetterWrapper::kScaleToFit, 509},
                                          {0, 0}};
// These follow the order of the entries in kHelpMap, so the two have to be changed together.
constexpr uint16_t kPrintOnIndex = 0;
constexpr uint16_t kTargetListIndex = 1;
constexpr uint16_t kScaleToFitIndex = 2;
// Only forms between the smallest and largest custom size.
constexpr int32_t kWithinCustomLimits = 1;

// The large papers a device may refuse to scale down from: 11x17, A3, B4 (JIS) and the
// fourth large size of the media table.
bool IsLargePaper(int16_t code) { return code == 21 || code == 22 || code == 39 || code == 44; }

}  // namespace

GFitToLetterWrapper::GFitToLetterWrapper(std::unique_ptr<GScaleToFitFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

int32_t GFitToLetterWrapper::MediaNameCallback(int32_t, int16_t mediaCode, const OLWString& name, void* wrapper) {
  static_cast<GFitToLetterWrapper*>(wrapper)->AddMedia(mediaCode, name);
  return 1;
}

void GFitToLetterWrapper::AddMedia(int16_t code, const OLWString& name) {
  // The matching works on a copy: the trays are asked about the mapped code, while the list entry
  // keeps the code the driver gave, which is the one OnCommand later stores.
  int16_t mapped = code;
  ui::MatchCustomPaperToStandard(mapped, *Fit().Context());
  if (GMediaTrayCheck(Fit().Context()).IsSupported(mapped) != 0) (void)targets_.AddItem(name, code);
}

void GFitToLetterWrapper::FillMediaList() {
  (void)targets_.ResetContent();
  (void)Fit().Context()->EnumMediaNames(&MediaNameCallback, this, kWithinCustomLimits);
}

void GFitToLetterWrapper::OnAttach() {
  targets_.Attach(DialogWindow(), kTargetList);
  FillMediaList();
  if (ui::IsOutsideCustomLimits(*Fit().Context(), 0) != 0) (void)Fit().SetValue(1);
}

bool GFitToLetterWrapper::IsChecked(int id) const { return IsDlgButtonChecked(DialogWindow(), id) == BST_CHECKED; }

void GFitToLetterWrapper::OnCommand() {
  // A negative value means that nothing is selected; the target then falls back to the document's
  // own paper size.
  const int32_t selected = targets_.SelectedData();
  (void)Fit().SetTargetSize(selected < 0 ? Fit().PaperSize() : static_cast<int16_t>(selected));
  (void)Fit().SetValue(IsChecked(kPrintOn) ? 1 : 0);
  // A greyed box says nothing about the user's wish, so the stored scale choice is left alone
  // while the box is disabled.
  if (IsWindowEnabled(GetDlgItem(DialogWindow(), kScaleToFit)) != FALSE) (void)Fit().SetScalePage(IsChecked(kScaleToFit) ? 1 : 0);
}

bool GFitToLetterWrapper::CustomPaperChanged() const {
  const GAttributeView settings = Fit().Context()->SettingsView();
  for (int32_t id : {attr::kPaperSize, attr::kCustomMediaSizes, attr::kUseDiffFirstPageChoice, GUIContext::kCustomMediaId}) {
    if (settings.HasChanged(id) != 0) return true;
  }
  return false;
}

void GFitToLetterWrapper::ShowValue(int force) {
  // Fit().HasChanged() does not watch the custom sizes, so they are asked about separately; a
  // change there also refills the list below.
  const bool customChanged = CustomPaperChanged();
  if (force == 0 && Fit().HasChanged() == 0 && !customChanged) return;
  OLWString text;
  if (LoadResString(kPrintOnText, text) != 0) (void)SetDlgItemTextW(DialogWindow(), kPrintOn, text.Data());
  const bool fitting = Fit().GetValue() == 1;
  (void)CheckDlgButton(DialogWindow(), kPrintOn, fitting ? BST_CHECKED : BST_UNCHECKED);
  // Refilling empties the list and loses its selection, so it has to come before SelectByData.
  if (force != 0 || customChanged) FillMediaList();
  (void)CheckDlgButton(DialogWindow(), kScaleToFit, Fit().ScalePage() == 1 ? BST_CHECKED : BST_UNCHECKED);
  // With fitting off the list shows the document's paper and the stored target is left alone. If
  // the wanted size is not in the list, the target is reset to the paper size.
  if (targets_.SelectByData(fitting ? Fit().TargetSize() : Fit().PaperSize()) < 0) (void)Fit().SetTargetSize(Fit().PaperSize());
}

void GFitToLetterWrapper::UpdateState() {
  const int16_t state = Fit().GetState();
  if (state == GFeature::kHidden) {
    ShowAll(0);
    return;
  }
  if (state != GFeature::kAvailable && state != GFeature::kDisabled) return;
  ShowAll(1);
  // On a device that refuses large papers, paper 21 keeps the first box disabled even though the
  // state is available. The list and the second box follow only the stored choice.
  const bool refusesLarge = Fit().ScaleFromLargePaper() != 0 && IsLargePaper(Fit().PaperSize());
  EnableControl(kPrintOnIndex, state == GFeature::kAvailable && !refusesLarge ? 1 : 0);
  const bool fitting = Fit().GetValue() == 1;
  EnableControl(kTargetListIndex, fitting ? 1 : 0);
  EnableControl(kScaleToFitIndex, fitting ? 1 : 0);
}

int GFitToLetterWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A new selection is stored at once, together with both check boxes. Other notifications from
  // the list are reported as not handled, and the remaining messages go to the base class.
  if (message == WM_COMMAND && LOWORD(wParam) == kTargetList) {
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    OnCommand();
    return 1;
  }
  return GControlWrapper::OnMessage(message, wParam, lParam);
}
