/*
 * Fills a list with the booklet choices on offer and stores the code of the one picked. Each row
 * carries its code as item data, so selecting and reading go by code and not by row position.
 */
#include "ui/controls/finishing/GBookletWrapper.h"

#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GBookletWrapper::kLabel, 301}, {GBookletWrapper::kList, 301}, {0, 0}};

}  // namespace

GBookletWrapper::GBookletWrapper(std::unique_ptr<GBookletFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GBookletWrapper::Fill() {
  (void)list_.ResetContent();
  for (int16_t code : Booklet().Choices()) {
    OLWString text;
    const uint16_t stringId = ui::BookletChoiceStringId(code);
    // A code without a loadable string gets no row, so row positions can fall behind the codes.
    if (stringId == ui::kNoStringId || LoadResString(stringId, text) == 0) continue;
    (void)list_.AddItem(text, code);
  }
}

void GBookletWrapper::OnAttach() {
  list_.Attach(DialogWindow(), kList);
  Fill();
}

void GBookletWrapper::ShowValue(int force) {
  if (force == 0 && Booklet().HasChanged() == 0) return;
  // Refilling empties the list, so the selection has to be made after it.
  Fill();
  (void)list_.SelectByData(Booklet().GetValue());
}

void GBookletWrapper::OnCommand() {
  // With nothing selected the data is negative, and 0 (off) is stored.
  const int32_t selected = list_.SelectedData();
  (void)Booklet().SetValue(static_cast<int16_t>(selected < 0 ? 0 : selected));
}

int GBookletWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kList) {
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    OnCommand();
    return 1;
  }
  return GControlWrapper::OnMessage(message, wParam, lParam);
}

void GBookletWrapper::UpdateState() { SetAvailability(Booklet().GetState()); }
