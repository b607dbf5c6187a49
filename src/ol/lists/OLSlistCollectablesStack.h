#pragma once

#include <cstdint>

#include "ol/lists/OLSlistCollectables.h"

// A stack of collectables; the top is the first item. Insert pushes, Remove pops
// whatever its argument; Append adds nothing.
class OLSlistCollectablesStack : public OLSlistCollectables {
 public:
  static constexpr uint16_t kClassId = 0x8036;

  [[nodiscard]] OLCollectable* CreateSameKind() const override;
  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  // Keeps the saved order: the top comes back on top.
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;

  OLCollectable* Insert(OLCollectable* item) override;
  OLCollectable* Remove(const OLCollectable* item) override;
  void DeleteItem(const OLCollectable* item) override;
  OLCollectable* Append(OLCollectable* item) override;

  OLCollectable* Push(OLCollectable* item) { return Insert(item); }
  OLCollectable* Pop() { return Remove(nullptr); }
  OLCollectable* Top() const { return FirstItem(); }

 private:
  static OLCollectable* AppendRestored(OLCollectableContainer& stack, OLCollectable* item);
};
