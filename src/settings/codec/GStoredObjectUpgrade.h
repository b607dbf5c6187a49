#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLWString.h"
#include "settings/codec/SettingsRecords.h"

class GDriver;
class MPersistentObject;

// Brings the settings objects an earlier driver version stored in a printer's data into
// the current format after a driver upgrade. Each is read in the portable text format those
// versions wrote, passed through the settings codec against the driver's current default
// settings (which adds what the current settings have and drops what they no longer know)
// and stored again. A stored quick-set pool is rebuilt entry by entry on the configuration's
// quick-set template.
//
// The stored object is replaced only by a complete conversion: when it cannot be read,
// encoded, decoded or stored, what was stored stays as it was and the answer is 0.
class GStoredObjectUpgrade {
 public:
  // The id of a stored quick-set pool.
  static constexpr int32_t kQuicksetPoolId = settings_records::kQuicksetPool;

  // The driver is not owned; its printer's data is read and written through the installed
  // operating-system services factory.
  explicit GStoredObjectUpgrade(GDriver& driver) : driver_(driver) {}

  // The object stored under the decimal text of the id. 1 when it was converted and stored.
  [[nodiscard]] int32_t UpgradeNamedObject(int32_t id);
  // The object stored under the name. 1 when it was converted and stored.
  [[nodiscard]] int32_t UpgradeNamedObjectByName(const OLWString& name);
  // Converts the object and stores the result under the name, or under the decimal text of
  // the result's id when the name is empty. 1 when it was stored; 0 for no object.
  [[nodiscard]] int32_t ConvertStoredObject(std::unique_ptr<MPersistentObject> object, const OLWString& name);

 private:
  [[nodiscard]] std::unique_ptr<MPersistentObject> Convert(const MPersistentObject& object);
  [[nodiscard]] std::unique_ptr<MPersistentObject> RebuildQuicksetPool(MPersistentObject& pool);

  GDriver& driver_;
};
