#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "settings/codec/GSettingsCodec.h"

class MPersistentObject;

// Chooses how named printer-data objects are written and reads them back. The choice is
// made once per process, at the first save or load: the compact settings format when the
// first driver's configuration holds CompactSettingsFormat 1 inside DriverData inside
// DefaultSettings, else the binary object-graph stream. "ZIRBinPool" always uses the
// object-graph stream. The compact format goes through one codec, used by one thread at
// a time.
class GNamedObjectFormat {
 public:
  static constexpr int16_t kUndecided = -1;
  static constexpr int16_t kCompactSettings = 1;

  // The selector, deciding it from `configuration` (may be null) when still undecided.
  int16_t Selector(MPersistentObject* configuration);
  // True when the object of that name is kept in the compact settings format.
  bool UsesCompactFormat(const OLWString& name, MPersistentObject* configuration);

  // The object's compact encoding (delta mode), or nullopt.
  std::optional<std::vector<BYTE>> Encode(const MPersistentObject& object);
  // The object rebuilt against the driver's defaults, or null.
  std::unique_ptr<MPersistentObject> Decode(std::span<const BYTE> bytes,
                                            const GSettingsCodec::DocumentSettingsFactory& defaults);

 private:
  std::mutex mutex_;
  std::atomic<int16_t> selector_{kUndecided};
  GSettingsCodec codec_;
};
