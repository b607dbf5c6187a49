// One user change propagated through every option-conflict rule on the Z410c model: the
// printer's attributes and default settings from the driver data file the build makes,
// with the choices the pages edit added, and the rules as a document sheet installs them.
// The change switches Pages per Sheet between 1 and 4, which moves the states and
// reasons of several rules; "rounds" counts the propagation rounds of one change.

#include <benchmark/benchmark.h>

#include <memory>

#include "driver/ModelFile.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GPeripheral.h"
#include "platform/files/FileSystem.h"
#include "platform/system/World.h"
#include "ui/context/GUIContext.h"
#include "ui/context/GUISheetLink.h"
#include "ui/controls/rules/GRuleBuilder.h"

namespace {

// The sheet as the context sees it: the model's printer attributes and a copy of its
// default settings.
class ModelSheet : public GUISheetLink {
 public:
  ModelSheet(MPersistentObject* device, MPersistentObject* settings) : device_(device), settings_(settings) {}
  MPersistentObject* Settings() override { return settings_.get(); }
  void SetSettings(MPersistentObject* settings) override { settings_.reset(settings); }
  MPersistentObject* DeviceAttributes() override { return device_; }
  uint32_t AccessFlags() const override { return 0; }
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

// Counts the rounds of each propagation (it runs last in every round).
class RoundCounter : public GConstraintRule {
 public:
  explicit RoundCounter(GUIContext* context) : GConstraintRule(context) {}
  void Reset() override { rounds = 0; }
  void Apply(const GChangeList&, int) override { ++rounds; }
  int rounds = 0;
};

void AddChoices(MPersistentObject& settings) {
  auto* choices = new GAttributeComposite(0);
  for (auto [id, value] : {std::pair{attr::kDuplex, 1}, {attr::kPaperSize, 1}, {attr::kInputBin, 4},
                           {attr::kFitToOtherSizeChoice, 0}, {attr::kTargetSizeChoice, 1},
                           {attr::kInputBinRest, 19}, {attr::kBackCoverTrayChoice, 19}, {attr::kBackCoverChoice, 0},
                           {attr::kUseDiffFirstPageChoice, 0}, {attr::kScaleChoice, 100}, {attr::kNUpChoice, 1},
                           {attr::kBookletPrintingChoice, 0}, {attr::kStaplerChoice, 0},
                           {attr::kRasterizationChoice, 0}, {attr::kTextAsBlack, 0}, {attr::kPresetTTAsBitmap, 1},
                           {attr::kTTAsBitmapSetting, 1}, {attr::kFinishingItem288, 0},
                           {attr::kJobRetentionModeChoice, 0}, {attr::kCleaningSupported, 0}, {attr::kCleaning, 0},
                           {attr::kOutputBin, 1}, {attr::kOrientation, 0}, {attr::kResolutionX, 600},
                           {attr::kResolutionY, 600}}) {
    choices->Add(new GValueAttribute(static_cast<int16_t>(value), id));
  }
  for (int32_t id : {attr::kMediaType, attr::kMediaTypeRest, attr::kBackCoverMediaTypeSetting}) {
    choices->Add(new GStringAttribute("Plain", id));
  }
  settings.Add(choices);
}

void BM_OneChangeThroughEveryRule(benchmark::State& state) {
  plat::World::Reset();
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
  auto* printer = dynamic_cast<GPeripheral*>(parts.model->FindById(attr::kPrinter));
  MPersistentObject* device = printer != nullptr ? printer->GetAttributes() : nullptr;
  MPersistentObject* defaults = device != nullptr ? device->FindById(attr::kDefaultSettings) : nullptr;
  if (defaults == nullptr) {
    state.SkipWithError("the model has no printer with default settings");
    return;
  }
  std::unique_ptr<MPersistentObject> settings(defaults->DeepCopy());
  AddChoices(*settings);
  ModelSheet sheet(device, settings.release());
  GUIContext context(sheet);
  GRuleBuilder::AddRules(context, nullptr);
  auto counter = std::make_unique<RoundCounter>(&context);
  RoundCounter& rounds = *counter;
  context.AddRule(std::move(counter));
  context.PropagateChanges(1);

  int16_t pages = 1;
  for (auto _ : state) {
    pages = pages == 1 ? 4 : 1;
    context.BeginChange(nullptr);
    (void)context.SettingsView().SetValue(attr::kNUpChoice, pages);
    context.PropagateChanges(0);
    (void)context.EndChange();
  }
  state.counters["rounds"] = rounds.rounds;
}
BENCHMARK(BM_OneChangeThroughEveryRule);

}  // namespace
