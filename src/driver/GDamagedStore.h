#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ol/strings/OLWString.h"

class GDriver;
class MPersistentObject;

// What the printer keeps that could not be read: a named object whose value is stored but
// does not decode, a DEVMODE whose private part does not unpack, a font file that does not
// read. Each is reported once to the event log; what is shown in its place (the model's
// defaults for that part alone) is remembered, so that a save which did not change it
// leaves the damaged copy as it is, which may yet be mended, instead of writing defaults
// over it. A part the user changed is stored and counts as whole again.
class GDamagedStore {
 public:
  // Event id of a stored part that could not be read.
  static constexpr uint32_t kDamagedPartEvent = 1001;

  explicit GDamagedStore(GDriver& driver);

  // The object stored under the name, or null. A value that is stored but cannot be read,
  // or is not accepted by `accept`, is reported as damaged; `standInText` says what is
  // used instead.
  template <class Accept>
  std::unique_ptr<MPersistentObject> Load(const OLWString& name, const OLWString& standInText, Accept accept) {
    std::unique_ptr<MPersistentObject> loaded = LoadStored(name);
    if (loaded != nullptr && accept(*loaded)) return loaded;
    if (IsStored(name)) Report(name, standInText);
    return nullptr;
  }
  // Reports the named part as damaged (once while it stays so).
  void Report(const OLWString& name, const OLWString& standInText);
  [[nodiscard]] bool IsDamaged(const OLWString& name) const;

  // Remembers the object shown in place of the damaged one of that name.
  void SetStandIn(const OLWString& name, const MPersistentObject& standIn);
  // True when the named part is damaged and `object` is still its stand-in as it was
  // shown: storing it would only write defaults over the damaged copy.
  [[nodiscard]] bool IsUnchangedStandIn(const OLWString& name, const MPersistentObject& object) const;
  // The same for data the caller compares as bytes.
  void SetStandInBytes(const OLWString& name, std::vector<uint8_t> bytes);
  [[nodiscard]] bool IsUnchangedStandInBytes(const OLWString& name, const std::vector<uint8_t>& bytes) const;
  // The part was stored again: it is whole.
  void Mended(const OLWString& name);
  // Forgets everything (the driver now serves another printer).
  void Clear();

  // The object's stored form without serial numbers, for comparing two objects' values.
  [[nodiscard]] static std::vector<uint8_t> ValueBytes(const MPersistentObject& object);

 private:
  std::unique_ptr<MPersistentObject> LoadStored(const OLWString& name);
  bool IsStored(const OLWString& name);
  static std::u16string Key(const OLWString& name);

  GDriver& driver_;
  std::set<std::u16string> damaged_;
  std::map<std::u16string, std::vector<uint8_t>> standIns_;
};
