#pragma once

#include <cstdint>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePart.h"
#include "model/core/PersistablePartImp.h"
#include "pipeline/GPeripheral.h"

// One persistable level of a page filter that stores nothing but its version word (1)
// after the level it stands on. A stored version that differs is not an error: there is
// nothing further to read. A concrete filter puts ConcretePersistable over it.
template <uint16_t LevelClassId, class Base>
class GVersionOnlyLevel : public PersistablePart<GVersionOnlyLevel<LevelClassId, Base>, Base> {
  using Part = PersistablePart<GVersionOnlyLevel<LevelClassId, Base>, Base>;

 public:
  static constexpr uint16_t kClassId = LevelClassId;
  static constexpr uint32_t kVersion = 1;

  using Part::Part;

  uint32_t StoredSize() const override { return GPeripheral::StoredSize() + model::kWordBytes; }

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
