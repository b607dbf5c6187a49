/*
 * Connects a check box and its button in a dialog to the font DIMM feature. Attaching hides the
 * controls of an unsupported feature and notes whether it starts at 0. Commands then flow from the
 * check box into the feature, while ShowValue and UpdateState carry the feature's state back to
 * the controls. The button follows the value and opens the modal dialog, if there is one.
 */
#include "ui/controls/fontdimms/GFontDIMMWrapper.h"

#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/fontdimms/FontDIMMDialogs.h"

namespace {

constexpr GControlHelpEntry kFontsGroupHelp[] = {{GFontDIMMWrapper::kGroup, -1},
                                                 {GFontDIMMWrapper::kCheckBox, 614},
                                                 {GFontDIMMWrapper::kConfigureButton, 615},
                                                 {0, 0}};

}  // namespace

GFontDIMMWrapper::GFontDIMMWrapper(std::unique_ptr<GFontDIMMFeature> feature,
                                   std::unique_ptr<GModalDialog> configureDialog)
    : GControlWrapper(std::move(feature), kFontsGroupHelp), configureDialog_(std::move(configureDialog)) {}

std::unique_ptr<GFontDIMMWrapper> GFontDIMMWrapper::Make(GUIContext& context) {
  GDriver* printer = context.UIDriver();
  // The dialog is built over the driver, so without one the wrapper gets a null dialog and its
  // button can never be enabled.
  return std::make_unique<GFontDIMMWrapper>(
      std::make_unique<GFontDIMMFeature>(&context),
      printer == nullptr ? nullptr : fontdimms::MakeConfigureFontDIMMsDialog(context, *printer));
}

void GFontDIMMWrapper::ShowControlById(int id, bool show) const {
  (void)ShowWindow(GetDlgItem(DialogWindow(), id), show ? SW_SHOW : SW_HIDE);
}

void GFontDIMMWrapper::EnableConfigure(bool enable) const {
  (void)EnableWindow(GetDlgItem(DialogWindow(), kConfigureButton), enable && configureDialog_ ? TRUE : FALSE);
}

void GFontDIMMWrapper::OnAttach() {
  const bool supported = Dimms().IsSupported();
  // Read once at attach: only a value of 0 at that moment arms the automatic opening, which
  // OnMessage disarms at its first use.
  openOnFirstTick_ = supported && Dimms().GetValue() == 0;
  if (!supported) ShowControlById(kCheckBox, false);
  ShowControlById(kConfigureButton, supported);
  ShowControlById(kGroup, supported);
}

void GFontDIMMWrapper::OnCommand() {
  const bool ticked = IsDlgButtonChecked(DialogWindow(), kCheckBox) == BST_CHECKED;
  (void)Dimms().SetValue(Dimms().IsSupported() && ticked ? 1 : 0);
}

void GFontDIMMWrapper::ShowValue(int force) {
  // A refresh that is not forced costs nothing while the feature is unchanged.
  if (force == 0 && Dimms().HasChanged() == 0) return;
  if (!Dimms().IsGroupShown()) {
    for (int id : {kGroup, kCheckBox, kConfigureButton}) ShowControlById(id, false);
    return;
  }
  if (!Dimms().IsSupported()) return;
  const bool installed = Dimms().GetValue() == 1;
  (void)CheckDlgButton(DialogWindow(), kCheckBox, installed ? BST_CHECKED : BST_UNCHECKED);
  EnableConfigure(installed);
}

void GFontDIMMWrapper::UpdateState() {
  if (!Dimms().IsSupported()) {
    SetAvailability(GFeature::kHidden);
    return;
  }
  EnableConfigure(Dimms().GetValue() == 1);
}

void GFontDIMMWrapper::OpenConfigureDialog() {
  if (configureDialog_) (void)configureDialog_->DoModal(DialogWindow(), 0);
  (void)SetFocus(GetDlgItem(DialogWindow(), kConfigureButton));
}

int GFontDIMMWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  // The feature takes the box's state before any notification is told apart, so the dialog opened
  // below already sees the new value.
  OnCommand();
  if (HIWORD(wParam) != BN_CLICKED) return 1;
  if (LOWORD(wParam) == kCheckBox) {
    const bool ticked = IsDlgButtonChecked(DialogWindow(), kCheckBox) == BST_CHECKED;
    EnableConfigure(ticked);
    if (ticked && openOnFirstTick_) {
      // Cleared before the modal dialog runs, so messages handled while it is open cannot open it
      // a second time.
      openOnFirstTick_ = false;
      OpenConfigureDialog();
    }
    return 0;
  }
  if (LOWORD(wParam) == kConfigureButton) {
    OpenConfigureDialog();
    return 1;
  }
  return 1;
}
