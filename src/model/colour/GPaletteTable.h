#pragma once

#include <cstdint>
#include <vector>

#include "model/colour/GRGBColor.h"
#include "model/core/GCountedPtr.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// The ordered colours of an indexed bitmap. The table owns its entries: it makes them,
// copies them and deletes them. It holds them through counted pointers, so that a
// damaged stored graph that names one colour twice can never free it twice.
class GPaletteTable : public Persistable<GPaletteTable, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 553;
  static constexpr uint32_t kVersion = 1;

  // White, then black, both opaque.
  GPaletteTable();
  // A copy of each colour, in order.
  explicit GPaletteTable(const std::vector<const GRGBColor*>& colors);
  GPaletteTable(const GPaletteTable& other);
  GPaletteTable& operator=(const GPaletteTable& other);
  ~GPaletteTable() override = default;

  // Callers copy it by its own type, which the template cannot return.
  GPaletteTable* CreateSameKind() const override { return new GPaletteTable(); }
  GPaletteTable* CreateCopy() const override { return new GPaletteTable(*this); }
  uint32_t StoredSize() const override;
  // Same class, same id, same count and equivalent entries index by index.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // The number of colours. (Count stays the object's own count of the model's trees.)
  uint32_t EntryCount() const { return static_cast<uint32_t>(entries_.size()); }
  // The entry, borrowed. An index not below the count raises the library's index error
  // and answers null when the error handler returns.
  GRGBColor* ColorAt(uint32_t index) const;
  // 1 when every entry is a gray (red = green = blue), also for an empty table.
  int32_t IsGray() const;

 private:
  void AppendCopies(const std::vector<const GRGBColor*>& colors);
  std::vector<const GRGBColor*> Entries() const;
  friend class PersistablePart<GPaletteTable, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  std::vector<GCountedPtr> entries_;
};

extern template class PersistablePart<GPaletteTable, MPersistentObject>;
