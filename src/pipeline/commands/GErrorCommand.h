#pragma once

#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "pipeline/GCommand.h"

// Carries a failure to the end of the chain: the non-zero status and the command that
// failed, which it keeps alive. Peripherals pass it on without executing it again.
class GErrorCommand : public Persistable<GErrorCommand, GCommand> {
 public:
  static constexpr uint16_t kClassId = 714;
  static constexpr uint32_t kVersion = 1;

  explicit GErrorCommand(const int32_t& id = 0);
  GErrorCommand(uint16_t errorCode, GCommand* failedCommand, const int32_t& id);
  GErrorCommand(const GErrorCommand& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t Execute(GPeripheral* peripheral) override;

  uint16_t ErrorCode() const { return errorCode_; }
  GCommand* FailedCommand() const { return static_cast<GCommand*>(failed_.Target()); }

 private:
  friend class PersistablePart<GErrorCommand, GCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  uint16_t errorCode_ = 0;
  GCountedPtr failed_;
};

extern template class PersistablePart<GErrorCommand, GCommand>;
