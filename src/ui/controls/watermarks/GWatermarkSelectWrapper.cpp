/*
 * Shows the watermark choice in a combo box and passes the user's pick on. ShowValue refills the
 * list when the pool changed, then selects the current name; a pick travels from OnMessage through
 * OnCommand to the feature's Choose.
 */
#include "ui/controls/watermarks/GWatermarkSelectWrapper.h"

#include "model/values/TextConversion.h"
#include "ui/controls/watermarks/WatermarkRecords.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWatermarkSelectWrapper::kList, 501}, {0, 0}};

}  // namespace

GWatermarkSelectWrapper::GWatermarkSelectWrapper(std::unique_ptr<GWatermarkSelectFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GWatermarkSelectWrapper::OnAttach() { combo_.Attach(DialogWindow(), kList); }

void GWatermarkSelectWrapper::Fill() {
  (void)combo_.ResetContent();
  (void)combo_.AddItem(WideFromNarrow(watermark::ResourceText(watermark::kNoneText)), 0);
  int32_t data = 1;
  for (const OLCString& name : Select().SortedNames()) {
    (void)combo_.AddItem(WideFromNarrow(name), data++);
  }
}

void GWatermarkSelectWrapper::ShowValue(int force) {
  // A forced call refills and selects without asking what changed, as the first display needs.
  if (force != 0 || Select().PoolChanged()) Fill();
  if (force == 0 && !Select().SelectionChanged()) return;
  OLCString name;
  (void)Select().GetSelectedName(name);
  // Index 0 is the none entry, which Fill adds first; it stands for an empty name and for one the
  // list lacks.
  if (name.Length() == 0 || combo_.SelectByText(name) < 0) (void)combo_.SetCurSel(0);
}

int GWatermarkSelectWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kList || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  OnCommand();
  return 1;
}

void GWatermarkSelectWrapper::OnCommand() {
  OLCString text;
  if (combo_.SelectedText(text) != 0) Select().Choose(text);
}
