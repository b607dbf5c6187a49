#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/modules/Module.h"

// A dynamic-link library named in the model, loaded on demand, through which add-on
// peripheral modules and extension libraries are called. Every load this object makes
// is freed once: by Unload, by a restore that names another module, or at destruction.
class GDynamicLibrary : public Persistable<GDynamicLibrary, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 780;
  static constexpr uint32_t kVersion = 1;

  // An entry called through CallEntry: it receives the address of the caller's block of
  // arguments (a record that caller and module agree on) and answers a pointer-sized
  // value, so that an entry may hand back an object on every host.
  using BlockEntry = uintptr_t (*)(void* argumentBlock);
  // An entry called through CallEntry2.
  using PairEntry = uint16_t (*)(uintptr_t first, uintptr_t second);

  GDynamicLibrary() = default;
  explicit GDynamicLibrary(const OLWString& moduleName) : moduleName_(moduleName) {}
  // A copy names the same module but starts unloaded: it makes a load of its own when
  // it is used, so that no load is freed twice.
  GDynamicLibrary(const GDynamicLibrary& other);
  // Frees this object's load, then names the other's module, unloaded.
  GDynamicLibrary& operator=(const GDynamicLibrary& other);
  ~GDynamicLibrary() override;

  // Callers copy it by its own type, which the template cannot return.
  GDynamicLibrary* CreateSameKind() const override { return new GDynamicLibrary(); }
  GDynamicLibrary* CreateCopy() const override { return new GDynamicLibrary(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Loads the module when it is not loaded; the loaded flag.
  int32_t Load();
  void Unload();
  int32_t IsLoaded() const { return loaded_; }

  // Loads the module and calls the entry with the argument block; 0 when the module or
  // the entry is missing.
  uintptr_t CallEntry(const char* entryName, void* argumentBlock);
  uint16_t CallEntry2(const char* entryName, uintptr_t first, uintptr_t second);
  // Loads the module; whether it has the entry.
  bool HasEntry(const char* entryName) { return Entry(entryName) != nullptr; }

  const OLWString& ModuleName() const { return moduleName_; }

 private:
  // Loads the module and looks the entry up; null when either is missing.
  FARPROC Entry(const char* entryName);
  friend class PersistablePart<GDynamicLibrary, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  OLWString moduleName_;
  int32_t loaded_ = 0;
  HMODULE module_ = nullptr;
};

extern template class PersistablePart<GDynamicLibrary, MPersistentObject>;
