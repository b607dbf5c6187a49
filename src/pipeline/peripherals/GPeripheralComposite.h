#pragma once

#include <cstdint>

#include "model/core/GCountedPtr.h"
#include "model/core/MPersistentComposite.h"
#include "model/core/Persistable.h"
#include "pipeline/ChildForwarding.h"
#include "pipeline/GPeripheral.h"

// A peripheral made of child peripherals. It keeps the configured chain of children
// (what the printer model holds and saves) and, for the job in progress, the active
// chain: the configured children that were still enabled after the document start. A
// command passes through the active children in order, the output of one feeding the
// next, until one answers with a no-command or an error command. The composite's
// attribute set holds its own attributes followed by every child's, so that a search of
// the composite's attributes sees the whole chain.
class GPeripheralComposite : public Persistable<GPeripheralComposite, ChildForwarding<GPeripheral>> {
 public:
  static constexpr uint16_t kClassId = 770;
  static constexpr uint32_t kVersion = 1;

  GPeripheralComposite();
  explicit GPeripheralComposite(const int32_t& id);
  // The given attribute set becomes the composite's own attributes.
  GPeripheralComposite(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                       const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode);
  // Shares the children (counted) and the own states and attributes.
  GPeripheralComposite(const GPeripheralComposite& other);
  GPeripheralComposite& operator=(const GPeripheralComposite&) = delete;
  ~GPeripheralComposite() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Own copies of the own states and attributes and of every child.
  [[nodiscard]] MPersistentObject* DeepCopy() const override;

  // A peripheral joins the configured chain and lists the composite as a parent; any
  // other object is deleted.
  void Add(MPersistentObject* object) override;
  // Refuses (null) what is not a peripheral.
  [[nodiscard]] MPersistentObject* Remove(const MPersistentObject* object) override;
  [[nodiscard]] MPersistentObject* RemoveById(const int32_t& id) override;
  [[nodiscard]] MPersistentObject* RemoveByClassId(const uint16_t& classId) override;
  // Empties the configured chain without telling anyone.
  void RemoveAll() override;

  [[nodiscard]] GCommand* PutCommand(GCommand* command) override;
  void SetDefaultState(MPersistentObject* state) override;
  void SetCurrentState(MPersistentObject* state) override;
  void SetAttributes(MPersistentObject* attributes) override;
  [[nodiscard]] MPersistentObject* TakeAttributes() override;
  void Reset() override;
  // Rebuilds the attribute set from the own attributes and the children's, then tells
  // the parents.
  void ChildChanged(GPeripheral* child) override;
  bool CanScalePages() const override;
  PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                         int32_t* mode) override;
  uint32_t GetPageFlags() override;

  const MPersistentComposite& ConfiguredChildren() const { return configured_; }
  const MPersistentComposite& ActiveChildren() const { return active_; }
  MPersistentObject* OwnCurrentState() const { return ownCurrentState_.Target(); }
  MPersistentObject* OwnDefaultState() const { return ownDefaultState_.Target(); }
  MPersistentObject* OwnAttributes() const { return ownAttributes_.Target(); }

 protected:
  MPersistentComposite& ForwardedChildren() override { return configured_; }
  const MPersistentComposite& ForwardedChildren() const override { return configured_; }
  // Empties the base attribute set and fills it with the own attributes and then each
  // configured child's attribute set.
  void RebuildAttributeSet();
  // Builds a current and a default state that merge the own states and then each
  // configured child's, and gives them to the composite and every child: from then on
  // all of them share the two state objects, so a state merged by any is seen by all.
  void ShareMergedStates();
  // A fresh copy of a peripheral lists its source's parents; it belongs to its new
  // composite only, so they are taken out before it is added.
  static GPeripheral* WithoutParents(GPeripheral* copy);
  // Tells the parents of a change (the base notification, which ends cycles).
  void NotifyParents();
  // Each configured child, in chain order.
  template <class Function>
  void ForEachConfigured(Function function) const;

 private:
  friend class PersistablePart<GPeripheralComposite, ChildForwarding<GPeripheral>>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  GCommand* PassDocumentStart(GCommand* command);
  GCommand* PassThroughActive(GCommand* command);
  void EndActiveChain();
  // Hands a removed child back, after taking the composite out of its parents.
  MPersistentObject* Detached(MPersistentObject* removed);

  GCountedPtr ownCurrentState_;
  GCountedPtr ownDefaultState_;
  GCountedPtr ownAttributes_;
  MPersistentComposite configured_;
  MPersistentComposite active_;
};

template <class Function>
void GPeripheralComposite::ForEachConfigured(Function function) const {
  const MCountedPtrVector& children = configured_.Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    auto* child = dynamic_cast<GPeripheral*>(children.At(i)->Target());
    if (child != nullptr) function(*child);
  }
}

extern template class PersistablePart<GPeripheralComposite, ChildForwarding<GPeripheral>>;
