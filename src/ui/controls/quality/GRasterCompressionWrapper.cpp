/*
 * Fills a drop-down list with the compression choices and keeps it in step with the feature. Each
 * item carries its setting value as data, so selecting and reading go by value and not by
 * position.
 */
#include "ui/controls/quality/GRasterCompressionWrapper.h"

#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GRasterCompressionWrapper::kLabel, -1}, {GRasterCompressionWrapper::kList, 327}, {0, 0}};
// "Automatic", "Best Quality", "Maximum Compression": the texts of values 0, 1 and 2.
constexpr UINT kFirstText = 13540;
constexpr int16_t kChoices = 3;

}  // namespace

GRasterCompressionWrapper::GRasterCompressionWrapper(std::unique_ptr<GRasterCompressionFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GRasterCompressionWrapper::OnAttach() {
  list_.Attach(DialogWindow(), kList);
  (void)list_.ResetContent();
  for (int16_t value = 0; value < kChoices; ++value) {
    OLWString text;
    // A text that fails to load leaves its choice out; the others keep their values.
    if (LoadResString(kFirstText + static_cast<UINT>(value), text) != 0) (void)list_.AddItem(text, value);
  }
}

void GRasterCompressionWrapper::ShowValue(int force) {
  if (force == 0 && Compression().HasChanged() == 0) return;
  (void)list_.SelectByData(Compression().GetValue());
}

void GRasterCompressionWrapper::OnCommand() {
  if (HIWORD(CurrentCommand()) != CBN_SELCHANGE) return;
  // A negative result means no item is selected, and automatic (0) is stored.
  const int32_t selected = list_.SelectedData();
  (void)Compression().SetValue(static_cast<int16_t>(selected < 0 ? 0 : selected));
}
