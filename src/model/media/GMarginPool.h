#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// The hardware margins of one margin set, in micrometres: for each rotation of 0, 90,
// 180 and 270 degrees, the left, top, right and bottom margin.
struct MarginRecord {
  static constexpr uint32_t kValues = 16;
  static constexpr uint32_t kValuesPerRotation = 4;
  static constexpr uint32_t kStoredBytes = kValues * 4;

  std::array<uint32_t, kValues> values{};

  bool operator==(const MarginRecord&) const = default;
};

// A persistable array of margin records: the printer's hardware margins, found in the
// configuration under MediaMargins.
class GMarginPool : public Persistable<GMarginPool, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 1014;
  static constexpr uint32_t kVersion = 1;

  GMarginPool();
  explicit GMarginPool(const int32_t& id) : Persistable(id) {}
  GMarginPool(const GMarginPool& other) = default;
  GMarginPool& operator=(const GMarginPool& other) = default;

  uint32_t StoredSize() const override;

  // Appends a copy of the record; its index, or -1 for a null record or when memory
  // runs out.
  int32_t Append(const MarginRecord* record);
  // Null when the index is not below the count.
  const MarginRecord* RecordAt(int32_t index) const;
  uint32_t RecordCount() const { return static_cast<uint32_t>(records_.size()); }

 private:
  friend class PersistablePart<GMarginPool, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  // Starts from an empty pool; another version keeps it empty.
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  std::vector<MarginRecord> records_;
};

extern template class PersistablePart<GMarginPool, MPersistentObject>;
