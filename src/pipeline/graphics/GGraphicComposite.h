#pragma once

#include "model/core/MPersistentComposite.h"
#include "model/core/Persistable.h"
#include "pipeline/ChildForwarding.h"
#include "pipeline/graphics/GGraphic.h"

// An ordered group of graphics that the peripheral chain takes apart and passes on one
// by one. The children live in an embedded composite.
class GGraphicComposite : public Persistable<GGraphicComposite, ChildForwarding<GGraphic>> {
 public:
  static constexpr uint16_t kClassId = 607;
  static constexpr uint32_t kVersion = 1;

  GGraphicComposite();
  GGraphicComposite(MPersistentObject* state, const int32_t& id);
  // The command part is copied; the children are shared.
  GGraphicComposite(const GGraphicComposite& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Appends a graphic; anything else is deleted.
  void Add(MPersistentObject* object) override;
  void MakeOwnedCopy() override;
  // The chain distributes the children instead.
  uint16_t Execute(GPeripheral* peripheral) override;

  MPersistentComposite& Children() { return children_; }
  const MPersistentComposite& Children() const { return children_; }

 protected:
  MPersistentComposite& ForwardedChildren() override { return children_; }
  const MPersistentComposite& ForwardedChildren() const override { return children_; }

 private:
  friend class PersistablePart<GGraphicComposite, ChildForwarding<GGraphic>>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  MPersistentComposite children_;
};

extern template class PersistablePart<GGraphicComposite, ChildForwarding<GGraphic>>;
