#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GPen.h"

// A pen that draws nothing.
class GNoPen : public Persistable<GNoPen, GPen> {
 public:
  static constexpr uint16_t kClassId = 202;
  static constexpr uint32_t kVersion = 1;

  // Width 0, id 0.
  GNoPen() : Persistable(0, nullptr, 0) {}
  // Width 1.
  explicit GNoPen(const int32_t& id) : Persistable(1, nullptr, id) {}
  GNoPen(const GNoPen& other) = default;

  uint32_t StoredSize() const override;
  // The pen's test, and this pen holds no paint.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

 private:
  friend class PersistablePart<GNoPen, GPen>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GNoPen, GPen>;
