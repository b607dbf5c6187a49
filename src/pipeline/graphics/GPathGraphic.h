#pragma once

#include "model/core/Persistable.h"
#include "model/values/GRect.h"
#include "pipeline/graphics/GGraphicComposite.h"

// A group of graphics that the writers draw as one path. Generic traversals do not enter
// it: it is no composite to them and its iterator yields nothing.
class GPathGraphic : public Persistable<GPathGraphic, GGraphicComposite> {
 public:
  static constexpr uint16_t kClassId = 603;
  static constexpr uint32_t kVersion = 1;

  GPathGraphic() = default;
  GPathGraphic(MPersistentObject* state, const int32_t& id);
  GPathGraphic(const GPathGraphic& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  [[nodiscard]] GPathGraphic* CreateSameKind() const override { return new GPathGraphic(); }
  [[nodiscard]] GPathGraphic* CreateCopy() const override { return new GPathGraphic(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  MPersistentObject* AsComposite() override;
  [[nodiscard]] MCountedPtrIterator* NewIterator() override;
  uint16_t Execute(GPeripheral* peripheral) override;

  // The union of the bounds of the point-list graphics and nested paths among the
  // children; false, with (0, 0, 0, 0), when there is none.
  bool BoundingBox(GRect& bounds) const;

  void SetFlag() { flags_ = 1; }
  int32_t GetFlags() const { return flags_; }

 private:
  friend class PersistablePart<GPathGraphic, GGraphicComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  int32_t flags_ = 0;
};

extern template class PersistablePart<GPathGraphic, GGraphicComposite>;
