#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "driver/GDriver.h"
#include "ol/strings/OLCString.h"
#include "platform/windows/WindowTypes.h"
#include "settings/codec/SettingsRecords.h"
#include "ui/context/GAttributeView.h"
#include "ui/context/GChangeRecord.h"
#include "ui/context/GConstraintRule.h"

class GAttributeComposite;
class GConfigUpdater;
class GCustomMediaSize;
class GCustomSizeLookup;
class GFormToTrayDatabase;
class GMedia;
class GQuicksetPoolStore;
class GResourceMappingList;
class GUISheetLink;
class MPersistentObject;

// One per open property sheet: the only road by which pages, wrappers, features and
// rules reach the settings they edit. Every write through a writable view saves the
// attribute as it was (a change record) and queues its id; PropagateChanges hands the
// queued ids to every rule, round after round, until nothing more changes or 101 rounds
// have run. A conflict the user cancels undoes the whole change from the saved copies,
// and a modal dialog opened with undo restores what changed inside it.
//
// The context adds a UI-state composite (attribute 283) to the settings for UI-only
// values and takes it out again when it goes, so settings never grow with the sheets
// opened. UI state holds only numbers: records shared by the features of one context
// (and any handles) are kept in the context's own registry.
class GUIContext {
 public:
  static constexpr int16_t kMaxRoundIndex = 100;
  static constexpr int32_t kUIStateBase = 0x40000000;
  static constexpr int32_t kQuicksetPoolId = settings_records::kQuicksetPool;
  static constexpr int32_t kCustomMediaId = 0x40000017;

  explicit GUIContext(GUISheetLink& sheet);
  ~GUIContext();
  GUIContext(const GUIContext&) = delete;
  GUIContext& operator=(const GUIContext&) = delete;

  void PropagateChanges(int force);
  void AddRule(std::unique_ptr<GConstraintRule> rule);
  void BeginChange(HWND owner);
  int16_t EndChange();
  void RestoreChanges(const std::deque<GChangeRecord>& records);
  void UndoChanges();
  void OnPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  void ResetToDefaults();
  void RecordChange(const MPersistentObject& attribute, const GAttributePath& path);
  int SetDirty(int dirty);
  void PushChangeSet();
  void PopChangeSet(int restore);
  int AccessBit2() const;
  int16_t LaunchConfigUpdate();
  int32_t ReloadTrayBinMaps();
  int AccessFlags() const;
  int EffectiveAccessFlags() const;
  int AccessBit3() const;
  GResourceMappingList* PaperMappings() const;
  GResourceMappingList* SourceMappings() const;
  HWND OwnerWindow() const { return owner_; }
  // The dirty flag while the change depth is below 2, else 0.
  int IsDirty() const;
  int AskDriver(int16_t code);
  // True while a forced propagation runs that carries no change of the user's (a page
  // being shown outside any change, the settings reset): rules ask no questions then, as
  // there is nothing the user did to undo. A forced propagation that ends a user's
  // recorded change still asks.
  bool IsForcedPropagation() const { return propagating_ && forced_; }
  int16_t ChangeDepth() const { return depth_; }

  GAttributeView SettingsView();
  GAttributeView DeviceView();
  GAttributeView StateView();
  GAttributeView DefaultSettingsView();
  MPersistentObject* Settings() const { return settings_; }
  MPersistentObject* FindUIStateAttribute(const int32_t& id) const;
  void AddUIStateAttribute(MPersistentObject* attribute);
  void RemoveUIStateAttribute(const int32_t& id);
  // 1 when a change record of the current change has this id and this path.
  int FindChangeRecord(const int32_t& id, const GAttributePath& path) const;
  // The x resolution of the device's first resolution when x equals y, else 0x7fff.
  int16_t GetDeviceResolution();
  int16_t GetAutoConfigState();
  // The help file: the module's directory with the device's help file name.
  void HelpFileName(OLCString& out);
  HINSTANCE ResourceModule() const;
  GMedia* FindCustomMedia(int16_t id, int16_t xResolution, int16_t yResolution);

  // Settings objects the pages share, or null: the watermark pool, the output bins of the
  // installed accessory and the form-to-tray table.
  MPersistentObject* FindWatermarkPool() const;
  MPersistentObject* FindOutputBins() const;
  GFormToTrayDatabase* FindFormToTrayDatabase() const;
  // The UI driver object behind the sheet, or null.
  GDriver* UIDriver() const;
  // The administrator's quick set stored as the printer's "DMCQuickset" object (the
  // caller owns it), or null.
  [[nodiscard]] std::unique_ptr<MPersistentObject> LoadDMCQuickset() const;

  // The driver's media and form services, with the sheet's settings where it takes
  // them; 0 (or nothing called) without a driver.
  int32_t EnumMediaNames(GDriver::FormCallback callback, void* userData, int32_t flags);
  int32_t EnumMediaFormsEx(GDriver::FormCallback callback, void* userData, int32_t flags);
  int32_t DefineCustomMedia(GCustomMediaSize* size, MPersistentObject* list);
  int32_t DeleteCustomMedia(GCustomMediaSize* size, MPersistentObject* list);
  int32_t EnumBuiltinForms(GDriver::BuiltinFormCallback callback, void* userData);
  int32_t IsBuiltinForm(const GCustomMediaSize& size);
  // The locale's default paper (1 without a driver).
  int16_t GetDefaultMediaForLocale();

  // The quick-set pool, loaded from its store on first use (*loaded 0 when none).
  MPersistentObject* LoadQuicksetPool(int* loaded);
  // 1 when the pool was stored, or left unstored because it stands unchanged in for a
  // damaged stored pool; 0 without a pool, a store or when the store refused it.
  int SaveQuicksetPool();

  // Records shared by the features of this context, by key.
  void SetSharedRecord(int32_t key, std::shared_ptr<void> record);
  std::shared_ptr<void> FindSharedRecord(int32_t key) const;

  void SetConfigUpdater(GConfigUpdater* updater) { updater_ = updater; }
  void SetQuicksetStore(GQuicksetPoolStore* store) { quicksets_ = store; }
  void SetCustomSizeLookup(GCustomSizeLookup* lookup) { customSizes_ = lookup; }
  GCustomSizeLookup* CustomSizes() const { return customSizes_; }

 private:
  void RunRounds(int force);
  void RestoreRecord(const GChangeRecord& record);
  void ClearChange();

  GUISheetLink& sheet_;
  MPersistentObject* device_;
  MPersistentObject* settings_;
  std::unique_ptr<MPersistentObject> defaults_;
  std::unique_ptr<MPersistentObject> quicksetPool_;
  GAttributeComposite* uiState_;
  std::vector<std::unique_ptr<GConstraintRule>> rules_;
  std::deque<GChangeRecord> records_;          // newest first
  GChangeList pending_;                        // newest first
  std::vector<std::deque<GChangeRecord>> changeSets_;  // the top is the back
  int16_t depth_ = 0;
  bool firstMessageSeen_ = false;
  int dirty_ = 0;
  bool propagating_ = false;
  bool forced_ = false;
  HWND owner_ = nullptr;
  std::map<int32_t, std::shared_ptr<void>> sharedRecords_;
  GConfigUpdater* updater_ = nullptr;
  GQuicksetPoolStore* quicksets_ = nullptr;
  // The pool was changed (a set saved, renamed or deleted) since it was loaded.
  bool quicksetPoolChanged_ = false;
  GCustomSizeLookup* customSizes_ = nullptr;
};
