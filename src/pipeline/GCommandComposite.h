#pragma once

#include "model/core/EmbeddedComposite.h"
#include "model/core/Persistable.h"
#include "pipeline/GCommand.h"

// An ordered, in-memory group of commands passed through the chain as one: a page
// spooled by a filter, a page start followed by add-on data. Peripherals take it apart
// and pass the children one by one; an edit of the children sets the changed flag.
class GCommandComposite : public Persistable<GCommandComposite, GCommand> {
 public:
  static constexpr uint16_t kClassId = 605;
  static constexpr uint32_t kVersion = 1;

  GCommandComposite();
  explicit GCommandComposite(const int32_t& id);
  GCommandComposite(MPersistentObject* state, const int32_t& id);
  // Shares the state and the child objects.
  GCommandComposite(const GCommandComposite& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Appends (or inserts first) a command; any other object is deleted.
  void Add(MPersistentObject* object) override;
  void AddFirst(MPersistentObject* object) override;
  MPersistentObject* Remove(const MPersistentObject* object) override;
  // Lets go of every child (a record stored on disk keeps the composite without them).
  void RemoveAll() override;
  MPersistentObject* RemoveById(const int32_t& id) override;
  MPersistentObject* RemoveByClassId(const uint16_t& classId) override;
  [[nodiscard]] bool ReplaceById(const int32_t& id, const MPersistentObject* replacement) override;
  [[nodiscard]] bool ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) override;
  [[nodiscard]] bool Replace(const MPersistentObject* object, const MPersistentObject* replacement) override;
  [[nodiscard]] bool ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) override;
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
  [[nodiscard]] MCountedPtrIterator* NewIterator() override;
  void MakeOwnedCopy() override;
  // 0: a peripheral never executes a composite, it passes the children one by one.
  uint16_t Execute(GPeripheral* peripheral) override;

  const MPersistentComposite& Children() const { return children_; }
  // Room for this many children in all, so that a long run of children added one by one
  // (a job's pages) is allocated once instead of grown and copied 64 at a time.
  void Reserve(uint32_t children);

 private:
  friend class PersistablePart<GCommandComposite, GCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // Sets the changed flag when an edit took effect; answers whether it did.
  bool Edited(bool edited);

  EmbeddedComposite children_;
};

extern template class PersistablePart<GCommandComposite, GCommand>;
