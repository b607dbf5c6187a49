#pragma once

#include <cstdint>
#include <vector>

#include "model/attributes/GAttribute.h"

// The common part of the permitted-value lists of the user interface's checks: a 16-bit
// key that says where the list applies, a value that is only carried along, and the
// permitted 16-bit items in order. The items are plain numbers, not model objects, so
// the list's child iterator (the root's) yields nothing.
// Stored at version 2; versions 1 and 2 share one layout.
class GShortListAttribute : public GAttribute {
 public:
  static constexpr uint32_t kVersion = 2;
  // What ItemAt answers for an index outside the items; it also ends a list of values.
  static constexpr int16_t kNoItem = static_cast<int16_t>(0xFFFF);

  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  // Same class, attribute id, key and items; the value takes no part.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Applies nothing and answers 1.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // The number of items.
  int32_t Count() const override { return static_cast<int32_t>(items_.size()); }
  // The item at the index, or kNoItem for a negative index or one past the items.
  int16_t ItemAt(int16_t index) const;
  int16_t Value() const { return value_; }

 protected:
  GShortListAttribute() = default;
  GShortListAttribute(int16_t key, int16_t value) : key_(key), value_(value) {}
  GShortListAttribute(const GShortListAttribute& other) = default;
  GShortListAttribute& operator=(const GShortListAttribute& other) = default;

  int16_t KeyValue() const { return key_; }
  void AppendItem(int16_t item) { items_.push_back(item); }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int16_t key_ = 0;
  int16_t value_ = 0;
  std::vector<int16_t> items_;
};
