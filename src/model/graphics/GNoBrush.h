/*
 * Declares a brush class with no data of its own, told from other brushes by its class id and by
 * its own equivalence and device methods.
 */
#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GBrush.h"

// A brush that fills nothing.
class GNoBrush : public Persistable<GNoBrush, GBrush> {
 public:
  static constexpr uint16_t kClassId = 252;
  static constexpr uint32_t kVersion = 1;

  GNoBrush() = default;
  // Null goes to GBrush as its first argument; only the id is the caller's choice.
  explicit GNoBrush(const int32_t& id) : Persistable(nullptr, id) {}
  GNoBrush(const GNoBrush& other) = default;

  uint32_t StoredSize() const override;
  // Same class and attribute id.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

 private:
  // The save and restore members are private, and the base template needs access to them.
  friend class PersistablePart<GNoBrush, GBrush>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GNoBrush, GBrush>;
