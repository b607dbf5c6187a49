#pragma once

#include <cstdint>

#include "model/core/FieldPersistence.h"
#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"
#include "model/core/PersistablePartImp.h"

// One level of a command class that stores nothing of its own but its version word (1).
// A stored version that differs is not an error: there is nothing further to read. A
// concrete command of such a level puts ConcretePersistable over it.
// Being a class template, its storage members are instantiated wherever a level is used.
template <class Base, uint16_t LevelClassId>
class GVersionOnlyCommand : public PersistablePart<GVersionOnlyCommand<Base, LevelClassId>, Base> {
  using Part = PersistablePart<GVersionOnlyCommand<Base, LevelClassId>, Base>;

 public:
  static constexpr uint16_t kClassId = LevelClassId;
  static constexpr uint32_t kVersion = 1;

  using Part::Part;

  uint32_t StoredSize() const override { return Base::StoredSize() + model::kWordBytes; }
  bool IsEquivalentTo(const MPersistentObject* other) const override {
    return other == this || (other != nullptr && other->ClassId() == this->ClassId() && Base::IsEquivalentTo(other));
  }

 private:
  friend Part;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const {
    model::WriteVersionWord(medium, kVersion);
  }
  template <class Medium>
  void RestoreOwnPart(Medium& medium) {
    (void)model::ReadVersion(medium, kVersion);
  }
};
