/*
 * Declares a command whose only own data is a header code, fixed at construction or read back from
 * storage.
 */
#pragma once

#include "model/core/Persistable.h"
#include "pipeline/GCommand.h"

// Asks the writer to send one of its download headers, named by a code.
class GDownloadHeaderCommand : public Persistable<GDownloadHeaderCommand, GCommand> {
 public:
  static constexpr uint16_t kClassId = 610;
  static constexpr uint32_t kVersion = 1;

  explicit GDownloadHeaderCommand(const int32_t& id = 0);
  GDownloadHeaderCommand(uint32_t headerCode, const int32_t& id);
  GDownloadHeaderCommand(const GDownloadHeaderCommand& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t Execute(GPeripheral* peripheral) override;

  // Gives the peripheral the code to act on; there is no setter beside it.
  uint32_t Data() const { return headerCode_; }

 private:
  friend class PersistablePart<GDownloadHeaderCommand, GCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  uint32_t headerCode_ = 0;
};

// Keeps including sources from instantiating the part themselves, since they do not see the
// template bodies.
extern template class PersistablePart<GDownloadHeaderCommand, GCommand>;
