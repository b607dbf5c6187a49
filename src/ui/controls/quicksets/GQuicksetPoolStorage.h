#pragma once

#include "ui/context/GSheetActions.h"

class GUIContext;

// The quick-set pool store of a sheet: the printer's shared pool and, in per-user mode,
// the user's own sets (QuicksetPoolStorage.h).
class GQuicksetPoolStorage : public GQuicksetPoolStore {
 public:
  explicit GQuicksetPoolStorage(GUIContext& context) : context_(context) {}

  // Never null: a new empty pool, with `loaded` 0, when nothing could be read.
  [[nodiscard]] MPersistentObject* LoadPool(int* loaded) override;
  int SavePool(const MPersistentObject& pool, int perUserFlag) override;
  [[nodiscard]] bool HoldsDamagedPool(int perUserFlag) override;

 private:
  GUIContext& context_;
};
