/*
 * Keeps a source combo box in step with its feature: Fill builds the list, ShowValue selects the
 * current source, and OnMessage passes a new selection to OnCommand, which stores it. Each item
 * carries a tray number or a paper type's string id as its data, the same values the feature's
 * SetValue tells apart. OnAttach binds the combo box before any of this can work.
 */
#include "ui/controls/paper/GPaperSourceWrapper.h"

#include <vector>

#include "model/attributes/AttributeIds.h"
#include "ui/dialogs/GTimedModalDialog.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr int16_t kTypesAsSources = 1;
// "Auto Select": the printer picks the tray, the source every new document starts with.
constexpr uint16_t kAutomaticText = 11101;
constexpr uint16_t kFirstSourceType = 11102;
constexpr uint16_t kLastSourceType = 11112;
// The source whose choice shows the paper notice, and how long the notice stays.
constexpr int16_t kNoticeSource = 18;
constexpr uint16_t kNoticeSeconds = 10;

}  // namespace

void GPaperSourceWrapper::Fill() {
  (void)combo_.ResetContent();
  OLWString automatic;
  // The text id 11101 only names this entry; its data is 19, the automatic source.
  if (LoadResString(kAutomaticText, automatic) != 0) (void)combo_.AddItem(automatic, GPaperSourceFeature::kAutomatic);
  std::vector<int16_t> values;
  std::vector<OLWString> names;
  (void)Source().EnumSources(values, &names);
  // EnumSources fills both vectors in pairs, and on failure both stay empty and the loop does not
  // run.
  for (size_t i = 0; i < values.size(); ++i) (void)combo_.AddItem(names[i], values[i]);
  if (Source().GetSettingValue(attr::kPaperTabItem922) != kTypesAsSources) return;
  // The range starts at 11102 because 11101 already labels the automatic entry.
  for (uint16_t type = kFirstSourceType; type <= kLastSourceType; ++type) {
    OLWString text;
    if (LoadResString(type, text) != 0) (void)combo_.AddItem(text, type);
  }
}

void GPaperSourceWrapper::OnAttach() {
  combo_.Attach(DialogWindow(), kSourceList);
  Fill();
}

// The force argument is ignored: the list is rebuilt on each call, so it follows changes in the
// trays.
void GPaperSourceWrapper::ShowValue(int) {
  Fill();
  (void)combo_.SelectByData(Source().GetValue());
}

void GPaperSourceWrapper::OnCommand() {
  const int32_t selected = combo_.SelectedData();
  (void)Source().SetValue(selected >= 0 ? static_cast<int16_t>(selected) : GPaperSourceFeature::kAutomatic);
}

void GPaperSourceWrapper::UpdateState() { SetAvailability(Source().GetState()); }

int GPaperSourceWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND || LOWORD(wParam) != kSourceList || HIWORD(wParam) != CBN_SELCHANGE) {
    return GControlWrapper::OnMessage(message, wParam, lParam);
  }
  OnCommand();
  // The source is already stored when the notice appears, and the dialog's result is not used, so
  // the notice cannot hold back the choice.
  if (combo_.SelectedData() == kNoticeSource && Source().GetSettingValue(attr::kShowPaperWarning) == 1) {
    GTimedModalDialog notice(kNoticeDialog, Source().Context(), kNoticeSeconds, attr::kShowPaperWarning, 1, 0);
    (void)notice.DoModal(DialogWindow(), 0);
  }
  return 1;
}
