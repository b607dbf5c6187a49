#pragma once

#include <cstdint>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePart.h"
#include "model/core/PersistablePartImp.h"
#include "pipeline/GPeripheral.h"

// One level of a page filter of the output chain that keeps no command state of its own
// (a command's state is neither merged into the filter nor applied to it, so the
// attributes' changed flags stay for the devices after it) and stores nothing but its
// version word (1). A stored version that differs is not an error: there is nothing
// further to read. A concrete filter puts ConcretePersistable over it.
template <uint16_t LevelClassId>
class GVersionOnlyFilter : public PersistablePart<GVersionOnlyFilter<LevelClassId>, GPeripheral> {
  using Part = PersistablePart<GVersionOnlyFilter<LevelClassId>, GPeripheral>;

 public:
  static constexpr uint16_t kClassId = LevelClassId;
  static constexpr uint32_t kVersion = 1;

  using Part::Part;

  uint32_t StoredSize() const override { return GPeripheral::StoredSize() + model::kWordBytes; }
  void MergeCommandState(MPersistentObject*) override {}
  void ApplyChangedAttributes(const int32_t&) override {}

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
