#pragma once

#include "model/core/ConcretePersistable.h"
#include "model/core/PersistablePart.h"

// A concrete persistable class: PersistablePart's storage of Derived's own part plus the
// factory and identity members.
template <class Derived, class Base>
class Persistable : public ConcretePersistable<Derived, PersistablePart<Derived, Base>> {
 public:
  using ConcretePersistable<Derived, PersistablePart<Derived, Base>>::ConcretePersistable;
};
