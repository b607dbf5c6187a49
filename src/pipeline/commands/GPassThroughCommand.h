#pragma once

#include <cstddef>
#include <cstdint>

#include "model/core/Persistable.h"
#include "pipeline/GCommand.h"

// Raw bytes for one page-description writer (named by its class id; 0 matches none),
// passed through the chain untouched. The command borrows its builder's bytes until
// MakeOwnedCopy gives it a buffer of its own. The stored length is 16 bits: data longer
// than that is refused, never cut, and executing the refused command fails.
class GPassThroughCommand : public Persistable<GPassThroughCommand, GCommand> {
 public:
  static constexpr uint16_t kClassId = 608;
  static constexpr uint32_t kVersion = 1;
  static constexpr size_t kMaximumLength = 0xFFFF;
  // The status of executing a command whose data was refused as too long.
  static constexpr uint16_t kDataTooLong = 24;

  GPassThroughCommand() = default;
  // Borrows the data; data longer than kMaximumLength is refused (the command then holds
  // none and reports WasRefused).
  GPassThroughCommand(const uint8_t* data, size_t length, uint16_t targetWriter, const int32_t& id);
  // Shares the data pointer without owning it.
  GPassThroughCommand(const GPassThroughCommand& other);
  GPassThroughCommand& operator=(const GPassThroughCommand&) = delete;
  ~GPassThroughCommand() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  void MakeOwnedCopy() override;
  uint16_t Execute(GPeripheral* peripheral) override;

  // Copies borrowed data into a buffer of the command's own: 1 on success (or when the
  // data is owned already), 0 when the buffer cannot be had (the command stays
  // borrowing).
  [[nodiscard]] int32_t TakeOwnership();

  const uint8_t* Data() const { return data_; }
  uint16_t Length() const { return length_; }
  uint16_t Kind() const { return targetWriter_; }
  bool OwnsData() const { return owned_ != 0; }
  bool WasRefused() const { return refused_; }

 private:
  friend class PersistablePart<GPassThroughCommand, GCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void FreeOwnedData();

  const uint8_t* data_ = nullptr;
  uint16_t length_ = 0;
  uint16_t targetWriter_ = 0;
  int32_t owned_ = 0;
  bool refused_ = false;
};

extern template class PersistablePart<GPassThroughCommand, GCommand>;
