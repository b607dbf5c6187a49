#pragma once

#include <cstdint>

#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "model/host/GDynamicLibrary.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GPeripheral.h"

// Stands in the chain for an add-on module: it loads the module, has it create its
// add-on peripheral through the create entry of the add-on type, passes every command to
// that peripheral, and hands it back to the module's destroy entry before unloading it.
// Load mode 1 creates the add-on with the proxy; mode 0 around every command; mode 2
// never (commands pass unchanged). Only a bare module name is loaded, from the module
// directory.
class GPeripheralProxy : public Persistable<GPeripheralProxy, GPeripheral> {
 public:
  static constexpr uint16_t kClassId = 779;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kNoEntriesType = 6;
  enum LoadMode : int32_t { kLoadPerCommand = 0, kLoadWithProxy = 1, kNeverLoad = 2 };

  GPeripheralProxy();
  GPeripheralProxy(const OLWString& moduleName, int32_t addOnType, int32_t loadMode);
  // Shares the add-on peripheral and keeps the module loaded for it as long as it lives.
  GPeripheralProxy(const GPeripheralProxy& other);
  // Destroys the add-on through the module, then unloads it.
  ~GPeripheralProxy() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override;
  uint32_t GetPageFlags() override;

  bool HoldsAddOn() const { return !addOn_.IsEmpty(); }
  GPeripheral* AddOn() const { return static_cast<GPeripheral*>(addOn_.Target()); }
  const OLWString& CreateEntry() const { return createEntry_; }
  const OLWString& DestroyEntry() const { return destroyEntry_; }
  const GDynamicLibrary& Module() const { return module_; }
  int32_t LoadModeValue() const { return loadMode_; }
  int32_t AddOnTypeValue() const { return addOnType_; }

 private:
  friend class PersistablePart<GPeripheralProxy, GPeripheral>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // Loads the module and holds the peripheral its create entry makes (in place of any
  // held before); nothing when the module or the entry is missing.
  void CreateAddOn();
  // Hands the held peripheral (or, when others still hold it, a copy) to the destroy
  // entry and unloads the module.
  void ReleaseAddOn();
  // Hands one peripheral to the module's destroy entry, or frees it when there is none.
  void DestroyThroughModule(MPersistentObject* peripheral);

  GCountedPtr addOn_;
  OLWString createEntry_;
  OLWString destroyEntry_;
  int32_t addOnType_ = kNoEntriesType;
  int32_t loadMode_ = kNeverLoad;
  GDynamicLibrary module_;
};

extern template class PersistablePart<GPeripheralProxy, GPeripheral>;
