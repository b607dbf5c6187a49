#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLCString.h"
#include "settings/codec/SettingsRecords.h"
#include "ui/controls/quicksets/GQuickSetHolder.h"
#include "ui/controls/watermarks/GWatermarkSelectFeature.h"
#include "ui/wrappers/GFeature.h"

class GAttributeComposite;
class MCountedPtrIterator;
class MPersistentObject;

// The quick sets of a sheet: named snapshots of the settings the device's quick-set
// template lists, kept in the context's pool. Builds the default set and the model's
// predefined ones, captures the settings into a set, applies a set through the context's
// change machinery, stores, deletes and renames sets, and says which sets suit the
// printer as it is configured.
class GQuickSetFeature : public GFeature {
 public:
  // Where the set's custom paper name is kept inside a set.
  static constexpr int32_t kCustomPaperNameId = settings_records::kAlwaysKept;
  // The key of the context's shared quick-set record.
  static constexpr int32_t kHolderKey = 0x4000006a;
  // The longest name the combo takes.
  static constexpr uint32_t kNameField = 40;

  explicit GQuickSetFeature(GUIContext* context);
  ~GQuickSetFeature() override;

  int16_t GetState() override { return kAvailable; }
  // Without permission the quick-set controls stay usable in per-user mode.
  int GetAccessFlags() override;

  // The context's pool, with the model's predefined sets added when it was just made.
  MPersistentObject* GetPool();
  void CreateDefaultSet(const OLCString& name);
  [[nodiscard]] std::unique_ptr<GAttributeComposite> CaptureSettings();
  // 0 when the pool is full (after telling the user) or missing, or the name is empty: no
  // set is ever stored without a name, which the list could not show.
  int AddQuickSet(const OLCString& name);
  void ApplyQuickSet(const OLCString& name);
  // 1 when a set of that name was deleted.
  int DeleteQuickSet(const OLCString& name);
  // Gives the chosen set (settings QuicksetName) the new name; a set that had that name
  // already is deleted. An empty name changes nothing.
  void RenameSelected(const OLCString& newName);
  bool MatchesSettings(const OLCString& name);
  bool IsUsable(const OLCString& name);
  int16_t DefaultOutputBin();
  static MPersistentObject* FindQuickSet(const OLCString& name, MPersistentObject* pool);
  // Starts a new walk over the pool; then each call gives the next set's name (empty for a
  // set without one) and whether it is shared; false past the last.
  void StartIteration();
  bool NextQuickSet(OLCString& name, bool& isShared);
  OLCString SelectedName();
  void SetSelectedName(const OLCString& name);
  void SetSelectionState(int16_t state);
  int16_t SelectionState();
  bool CanChangeQuickSets();
  int SaveNow();
  bool IsPerUserMode();
  // Inches (1) or millimetres (2) as the user's regional settings say.
  static int16_t MeasurementDefault();
  // The name cut to the combo's field.
  static OLCString FitName(const OLCString& name);

  GQuickSetHolder& Holder() const { return *holder_; }
  GWatermarkSelectFeature& Watermarks() { return watermarks_; }

 private:
  int StoreSet(const OLCString& name, int16_t kind);
  void AddPredefinedSets(MPersistentObject& pool);
  void RecordPool(MPersistentObject& pool);
  // The name of the stored custom size of the code; false when there is none.
  bool CustomSizeName(int16_t code, OLCString& name);
  int16_t CustomSizeCode(const OLCString& name);
  int16_t SettingOr(int32_t id, int16_t fallback);

  std::unique_ptr<MCountedPtrIterator> iterator_;
  GWatermarkSelectFeature watermarks_;
  std::shared_ptr<GQuickSetHolder> holder_;
};
