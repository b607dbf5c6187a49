#pragma once

#include <memory>

#include "ui/context/GSheetActions.h"
#include "ui/context/GUIContext.h"
#include "ui/host/GUIDataSheetLink.h"

// The UI context of a sheet this module fills, together with the link to the sheet's
// GUIData it works through (made first, gone last). The GUIData's context field holds
// the context part.
class GPageHostContext : private GUIDataSheetLink, public GUIContext {
 public:
  explicit GPageHostContext(GUIData& data)
      : GUIDataSheetLink(data), GUIContext(static_cast<GUISheetLink&>(*this)) {}
  // The pool is stored while its store still exists: the context's own destructor runs
  // after this object's members are gone.
  ~GPageHostContext() {
    if (quicksetStore_ != nullptr) (void)SaveQuicksetPool();
    SetQuicksetStore(nullptr);
  }
  GPageHostContext(const GPageHostContext&) = delete;
  GPageHostContext& operator=(const GPageHostContext&) = delete;

  // The object behind a GUIData's context field, or null.
  static GPageHostContext* FromContext(GUIContext* context) { return static_cast<GPageHostContext*>(context); }

  // Update Now of the sheet, kept as long as the context.
  void InstallConfigUpdater(std::unique_ptr<GConfigUpdater> updater) {
    updater_ = std::move(updater);
    SetConfigUpdater(updater_.get());
  }

  // Where the sheet's quick-set pool is kept, as long as the context.
  void InstallQuicksetStore(std::unique_ptr<GQuicksetPoolStore> store) {
    quicksetStore_ = std::move(store);
    SetQuicksetStore(quicksetStore_.get());
  }

  // The user's custom paper sizes of the sheet, kept as long as the context.
  void InstallCustomSizes(std::unique_ptr<GCustomSizeLookup> sizes) {
    customSizes_ = std::move(sizes);
    SetCustomSizeLookup(customSizes_.get());
  }

 private:
  std::unique_ptr<GConfigUpdater> updater_;
  std::unique_ptr<GCustomSizeLookup> customSizes_;
  std::unique_ptr<GQuicksetPoolStore> quicksetStore_;
};
