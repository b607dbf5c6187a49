/*
 * Declares a graphic that is also a collection, with the collection calls answered by an embedded
 * composite. Children go in through Add, which admits graphics only, and come out through
 * NewIterator or Children, from where a peripheral passes them on one by one. The base part saves
 * and restores this class's share through the private SaveOwnPart and RestoreOwnPart.
 */
#pragma once

#include "model/core/MPersistentComposite.h"
#include "model/core/Persistable.h"
#include "pipeline/GGraphic.h"

// An ordered group of graphics that the peripheral chain takes apart and passes on one
// by one. The children live in an embedded composite.
class GGraphicComposite : public Persistable<GGraphicComposite, GGraphic> {
 public:
  // The class registration uses this number, so it must stay unique among the registered classes.
  static constexpr uint16_t kClassId = 607;
  // Written as one word ahead of the children and checked by RestoreOwnPart before they are read.
  static constexpr uint32_t kVersion = 1;

  GGraphicComposite();
  GGraphicComposite(MPersistentObject* state, const int32_t& id);
  // The command part is copied; the children are shared.
  GGraphicComposite(const GGraphicComposite& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Appends a graphic; anything else is deleted.
  void Add(MPersistentObject* object) override;
  MPersistentObject* Remove(const MPersistentObject* object) override;
  MPersistentObject* RemoveById(const int32_t& id) override;
  MPersistentObject* RemoveByClassId(const uint16_t& classId) override;
  [[nodiscard]] bool ReplaceById(const int32_t& id, const MPersistentObject* replacement) override;
  [[nodiscard]] bool ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) override;
  [[nodiscard]] bool Replace(const MPersistentObject* object, const MPersistentObject* replacement) override;
  [[nodiscard]] bool ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) override;
  void RemoveAll() override;
  MPersistentObject* FindById(const int32_t& id) override;
  MPersistentObject* FindByClassId(const uint16_t& classId) override;
  MPersistentObject* FindEquivalent(const MPersistentObject* object) override;
  MPersistentObject* FindDerivedFrom(const uint16_t& classId) override;
  MPersistentObject* CollectByClassId(const uint16_t& classId, MPersistentObject* target) override;
  MPersistentObject* CollectById(const int32_t& id, MPersistentObject* target) override;
  [[nodiscard]] MPersistentObject* NewCollectionById(const int32_t& id) override;
  [[nodiscard]] MPersistentObject* NewCollectionByClassId(const uint16_t& classId) override;
  MPersistentObject* CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) override;
  [[nodiscard]] MPersistentObject* NewCollectionDerivedFrom(const uint16_t& classId) override;
  MPersistentObject* AsComposite() override;
  int32_t Count() const override;
  int32_t NodeCount() const override;
  // The caller owns the iterator; MakeOwnedCopy, for one, keeps it in a unique_ptr.
  [[nodiscard]] MCountedPtrIterator* NewIterator() override;
  void MakeOwnedCopy() override;
  // The chain distributes the children instead.
  uint16_t Execute(GPeripheral* peripheral) override;

  // Additions made directly here do not pass the graphics-only test in Add, so the caller has to
  // keep that rule.
  MPersistentComposite& Children() { return children_; }
  const MPersistentComposite& Children() const { return children_; }

 private:
  friend class PersistablePart<GGraphicComposite, GGraphic>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // Held by value, so it lives as long as the graphic; the address that AsComposite hands out must
  // not be used after that.
  MPersistentComposite children_;
};

extern template class PersistablePart<GGraphicComposite, GGraphic>;
