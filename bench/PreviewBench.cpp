// The preview picture redrawn after one change on the Z410c model: the printer's
// attributes and default settings from the driver data file the build makes, one change
// of Pages per Sheet (1 and 4 in turn) read back by the preview, and the whole picture
// drawn into a memory context of the Finishing page's preview size. Goal: under 5 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "driver/ModelFile.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GPeripheral.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/Gdi32.h"
#include "platform/system/World.h"
#include "ui/context/GUIContext.h"
#include "ui/context/GUISheetLink.h"
#include "ui/controls/preview/GPreviewWrapper.h"

namespace {

// Used both for the bitmap's dimensions and for the item size passed to DrawPicture, so the two
// stay equal when it changes.
constexpr SIZE kPreviewItem{129, 179};

// The sheet as the context sees it: the model's printer attributes and a copy of its
// default settings.
class PreviewModelSheet : public GUISheetLink {
 public:
  // Takes ownership of settings, which must be a heap object, but only borrows device, which must
  // outlive the sheet.
  PreviewModelSheet(MPersistentObject* device, MPersistentObject* settings) : device_(device), settings_(settings) {}
  MPersistentObject* Settings() override { return settings_.get(); }
  // The previous settings are deleted here, so pointers obtained earlier from Settings() must not
  // be used after this call.
  void SetSettings(MPersistentObject* settings) override { settings_.reset(settings); }
  MPersistentObject* DeviceAttributes() override { return device_; }
  uint32_t AccessFlags() const override { return 0; }
  // The copy is independent of settings_, so editing it leaves the sheet's current settings as
  // they are.
  MPersistentObject* CreateDocumentSettings() override { return settings_->DeepCopy(); }
  GResourceMappingList* PaperMappings() override { return nullptr; }
  GResourceMappingList* SourceMappings() override { return nullptr; }
  int32_t FindMediaForSettings(MPersistentObject*, int16_t) override { return 0; }
  int32_t LoadTrayBinMaps(MPersistentObject*) override { return 1; }
  GDriver* Driver() override { return nullptr; }
  HINSTANCE ResourceModule() override { return nullptr; }
  void OnPageMessage(HWND, UINT, WPARAM, LPARAM) override {}

 private:
  MPersistentObject* device_;
  std::unique_ptr<MPersistentObject> settings_;
};

// Groups fixed choices in one composite with id 0. The largest value, 600, fits the int16_t cast.
// Pages per Sheet is not among them, because the timed loop sets it.
void AddPreviewChoices(MPersistentObject& settings) {
  auto* choices = new GAttributeComposite(0);
  for (auto [id, value] : {std::pair{attr::kPaperSize, 1}, {attr::kOrientation, 0}, {attr::kDuplexUnit, 1},
                           {attr::kDuplex, 2}, {attr::kStaplerChoice, 0}, {attr::kScaleChoice, 100},
                           {attr::kFitToOtherSizeChoice, 0}, {attr::kBookletPrintingChoice, 0},
                           {attr::kResolutionX, 600}, {attr::kResolutionY, 600}}) {
    choices->Add(new GValueAttribute(static_cast<int16_t>(value), id));
  }
  settings.Add(choices);
}

void BM_PreviewRedrawnAfterOneChange(benchmark::State& state) {
  plat::World::Reset();
  // Fetched only after the reset, so the mount goes into the new world. The mount must come before
  // Load, which opens its file under that directory.
  auto& files = plat::Current<plat::FileSystem>();
  if (!files.Mount(u"C:\\models", Z410_MODEL_DIR)) {
    state.SkipWithError("the model directory cannot be mounted");
    return;
  }
  driver::ModelParts parts;
  std::string why;
  if (!driver::ModelFile::Load("C:\\models\\z410c.gpd", parts, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  // A dynamic_cast of null gives null, and each later lookup passes null on, so the single test of
  // defaults covers all three steps.
  auto* printer = dynamic_cast<GPeripheral*>(parts.model->FindById(attr::kPrinter));
  MPersistentObject* device = printer != nullptr ? printer->GetAttributes() : nullptr;
  MPersistentObject* defaults = device != nullptr ? device->FindById(attr::kDefaultSettings) : nullptr;
  if (defaults == nullptr) {
    state.SkipWithError("the model has no printer with default settings");
    return;
  }
  // Working on a deep copy keeps the added choices out of the model's own defaults. The release
  // below hands the copy to the sheet.
  std::unique_ptr<MPersistentObject> settings(defaults->DeepCopy());
  AddPreviewChoices(*settings);
  PreviewModelSheet sheet(device, settings.release());
  GUIContext context(sheet);
  GPreviewWrapper preview(std::make_unique<GPreviewFeature>(&context));
  HDC dc = CreateCompatibleDC(nullptr);
  // The depth of 32 bits is given outright because a new memory context starts with a monochrome
  // bitmap, and a bitmap made compatible with it would be monochrome too.
  HBITMAP bitmap = CreateBitmap(kPreviewItem.cx, kPreviewItem.cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);

  int16_t pages = 1;
  for (auto _ : state) {
    // Starting from 1, the iterations set 4, 1, 4 and so on, so each one makes a real change.
    pages = pages == 1 ? 4 : 1;
    context.BeginChange(nullptr);
    (void)context.SettingsView().SetValue(attr::kNUpChoice, pages);
    // Refreshed while the change is still open; the drawing follows once it has ended.
    preview.Refresh(0);
    (void)context.EndChange();
    preview.DrawPicture(dc, kPreviewItem);
  }
  // The last value set is 4 after an odd number of iterations and 1 after an even number, which
  // gives a check on what the preview read.
  state.counters["pages"] = preview.Values().pagesPerSheet;
  // The bitmap must be out of the context before it is deleted, as GDI does not delete a selected
  // bitmap.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_PreviewRedrawnAfterOneChange)->Unit(benchmark::kMillisecond);

}  // namespace
