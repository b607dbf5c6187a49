#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// A byte buffer in the model. The buffer is either owned (deleted with the record) or
// borrowed from its owner; a copy or a restored record always owns its own bytes.
class GBinaryData : public Persistable<GBinaryData, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 4;
  static constexpr uint32_t kVersion = 1;

  GBinaryData() = default;
  explicit GBinaryData(const int32_t& id) : Persistable(id) {}
  // An owned buffer must come from new[].
  GBinaryData(uint8_t* data, uint32_t size, int32_t ownsData, const int32_t& id);
  // Copies the bytes into a buffer of its own. The copy keeps the id, so that it is
  // found by id in a deep copy of the tree that holds it.
  GBinaryData(const GBinaryData& other);
  GBinaryData& operator=(const GBinaryData&) = delete;
  ~GBinaryData() override;

  // Callers copy it by its own type, which the template cannot return.
  [[nodiscard]] GBinaryData* CreateSameKind() const override { return new GBinaryData(); }
  [[nodiscard]] GBinaryData* CreateCopy() const override { return new GBinaryData(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Deletes an owned buffer, then keeps the given one.
  void SetData(uint8_t* data, uint32_t size, int32_t ownsData);
  // Hands the buffer to the caller and empties the record.
  uint8_t* Detach();
  // Deletes an owned buffer and empties the record.
  void Clear();

  const uint8_t* Data() const { return data_; }
  uint32_t Size() const { return size_; }
  int32_t OwnsData() const { return ownsData_; }

 private:
  friend class PersistablePart<GBinaryData, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  int32_t ownsData_ = 0;
};

extern template class PersistablePart<GBinaryData, MPersistentObject>;
