#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

// The factory and identity members of a concrete persistable class, from Derived's
// kClassId, default constructor and copy constructor, over a Base that already stores
// all that Derived holds: Persistable puts it over Derived's own part, and a class that
// adds no part of its own puts it directly over the level it stands on.
//
// CreateSameKind and CreateCopy keep the return type the base declares: Derived is not yet
// complete where this class is instantiated, so it cannot be the covariant return type.
template <class Derived, class Base>
class ConcretePersistable : public Base {
  using Created = std::remove_pointer_t<decltype(std::declval<const Base&>().CreateSameKind())>;

 public:
  using Base::Base;

  [[nodiscard]] Created* CreateSameKind() const override { return new Derived(); }
  [[nodiscard]] Created* CreateCopy() const override { return new Derived(static_cast<const Derived&>(*this)); }
  uint16_t ClassId() const override { return Derived::kClassId; }
};
