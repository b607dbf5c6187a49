#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A growable array of signed 32-bit values (the symbol sets of a device font
// description). It starts with room for the count it is made with and grows by 64.
class GIntList {
 public:
  static constexpr uint32_t kGrowth = 64;

  explicit GIntList(uint32_t capacity);
  GIntList(const GIntList& other) = default;
  GIntList& operator=(const GIntList& other) = default;
  virtual ~GIntList();

  // Index of the first equal element; -1 when none.
  virtual int32_t IndexOf(int32_t value) const;
  virtual void Append(int32_t value);
  virtual int32_t CountOf(int32_t value) const;
  // Removes the first equal element, the later ones moving up; false when none.
  [[nodiscard]] virtual bool RemoveFirst(int32_t value);
  // Removes every equal element; the others keep their order.
  virtual void RemoveAll(int32_t value);

  // Empties the list and gives it room for `capacity` values again.
  void Reset(uint32_t capacity);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  uint32_t Capacity() const { return static_cast<uint32_t>(items_.capacity()); }
  int32_t At(int32_t i) const { return items_.at(static_cast<size_t>(i)); }
  const std::vector<int32_t>& Items() const { return items_; }

 private:
  std::vector<int32_t> items_;
};
