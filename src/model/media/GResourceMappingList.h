#pragma once

#include <cstdint>

#include "model/core/MPersistentComposite.h"
#include "model/core/Persistable.h"
#include "model/media/GResourceMapping.h"

// A list of resource mappings with lookups in every direction. Mappings enter it only
// through the two unique adds and restore: the generic Add is disabled, so that no
// second mapping for one printer-language number or name slips in.
class GResourceMappingList : public Persistable<GResourceMappingList, MPersistentComposite> {
 public:
  static constexpr uint16_t kClassId = 1005;
  static constexpr uint32_t kVersion = 1;

  GResourceMappingList() = default;
  explicit GResourceMappingList(const int32_t& id) : Persistable(id) {}
  // Shares the mappings.
  GResourceMappingList(const GResourceMappingList& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  [[nodiscard]] GResourceMappingList* CreateSameKind() const override { return new GResourceMappingList(); }
  [[nodiscard]] GResourceMappingList* CreateCopy() const override { return new GResourceMappingList(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Does nothing: the object is neither kept nor deleted.
  void Add(MPersistentObject* object) override;
  // A list of copies of the mappings (the generic deep copy would go through Add).
  MPersistentObject* DeepCopy() const override;

  // The first mapping (lent) with the number; null when there is none.
  GResourceMapping* FindByOsId(uint16_t osId);
  GResourceMapping* FindByPdlId(int16_t pdlId);
  GResourceMapping* FindByResourceId(int32_t resourceId);

  // Appends the mapping (the list takes a counted reference) and answers true, unless a
  // mapping with the same PDL id or the same resource id is present: then the list is
  // unchanged and the caller keeps the mapping.
  bool AddUnique(GResourceMapping* mapping);
  // The same with only the PDL id compared.
  bool AddUniquePdlId(GResourceMapping* mapping);

  // Remove the first mapping with the number and hand it to the caller: the object when
  // the list held its last reference, else a copy. Null when there is none.
  MPersistentObject* RemoveByOsId(uint16_t osId);
  MPersistentObject* RemoveByPdlId(int16_t pdlId);
  MPersistentObject* RemoveByResourceId(int32_t resourceId);

 private:
  friend class PersistablePart<GResourceMappingList, MPersistentComposite>;
  template <class Test>
  GResourceMapping* FindFirst(Test test);
  template <class Test>
  MPersistentObject* RemoveFirst(Test test);
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  bool HoldsOnlyMappings() const;
};

extern template class PersistablePart<GResourceMappingList, MPersistentComposite>;
