#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "model/core/PersistablePart.h"

// A concrete persistable class: PersistablePart's storage plus the factory and identity
// members, all from Derived's kClassId, default constructor and copy constructor.
//
// CreateSameKind and CreateCopy keep the return type the base declares: Derived is not yet
// complete where this class is instantiated, so it cannot be the covariant return type.
template <class Derived, class Base>
class Persistable : public PersistablePart<Derived, Base> {
  using Created = std::remove_pointer_t<decltype(std::declval<const Base&>().CreateSameKind())>;

 public:
  using PersistablePart<Derived, Base>::PersistablePart;

  [[nodiscard]] Created* CreateSameKind() const override { return new Derived(); }
  [[nodiscard]] Created* CreateCopy() const override { return new Derived(static_cast<const Derived&>(*this)); }
  uint16_t ClassId() const override { return Derived::kClassId; }
};
