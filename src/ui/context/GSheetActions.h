#pragma once
// Sheet actions that pages of later parts of the UI provide: Update Now of the Configure
// tab, the quick-set pool's storage and the user's custom paper sizes. The context
// forwards to them when they are installed and answers as "nothing there" otherwise.

#include <cstdint>

#include "ol/strings/OLCString.h"

class MPersistentObject;

// Update Now: refreshes the configuration from the printer; the 16-bit status.
class GConfigUpdater {
 public:
  virtual ~GConfigUpdater() = default;
  virtual int16_t LaunchConfigUpdate() = 0;
};

// Where the quick-set pool is kept between sheets.
class GQuicksetPoolStore {
 public:
  virtual ~GQuicksetPoolStore() = default;
  // The stored pool (caller owns it), or null; `loaded` is set to 0 when none was read.
  [[nodiscard]] virtual MPersistentObject* LoadPool(int* loaded) = 0;
  // 1 when stored, 0 when the store refused it.
  virtual int SavePool(const MPersistentObject& pool, int perUserFlag) = 0;
  // True when the store SavePool writes holds a pool that could not be read: only a pool
  // the user changed replaces it.
  [[nodiscard]] virtual bool HoldsDamagedPool(int /*perUserFlag*/) { return false; }
};

// The user's custom paper sizes, by media code or by name.
class GCustomSizeLookup {
 public:
  virtual ~GCustomSizeLookup() = default;
  // The name of the custom paper with this media code; false when there is none.
  virtual bool NameOf(int16_t code, OLCString& name) = 0;
  // The media code of the custom paper with this exact name; 0 when there is none.
  virtual int16_t CodeOf(const OLCString& name) = 0;
  // The custom paper of this code as a media at the resolution (caller owns it), or
  // null when there is none; may select a standard paper in the settings then.
  [[nodiscard]] virtual MPersistentObject* MediaFor(int16_t code, int16_t xResolution, int16_t yResolution) = 0;
};
