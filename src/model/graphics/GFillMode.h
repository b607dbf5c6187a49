/*
 * Declares a graphic attribute whose only state of its own is a fill rule, set by the constructor
 * or by a restore and otherwise read-only.
 */
#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GClip.h"
#include "model/graphics/GGraphicAttribute.h"

// The fill rule of a graphic state.
class GFillMode : public Persistable<GFillMode, GGraphicAttribute> {
 public:
  static constexpr uint16_t kClassId = 102;
  static constexpr uint32_t kVersion = 1;

  GFillMode() = default;
  // The rule is kept as given, with no range check.
  GFillMode(int32_t rule, const int32_t& id) : Persistable(id), rule_(rule) {}
  GFillMode(const GFillMode& other) = default;

  uint32_t StoredSize() const override;
  // Same class and rule; the attribute id is not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  int32_t Rule() const { return rule_; }

 private:
  // Lets the base template call the private save and restore members below.
  friend class PersistablePart<GFillMode, GGraphicAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // The value of a default-constructed object, which stays if a restore into it fails.
  int32_t rule_ = kUnspecifiedFillRule;
};

// Paired with the explicit instantiation in the .cpp, the one place where the bodies of the member
// templates are visible.
extern template class PersistablePart<GFillMode, GGraphicAttribute>;
