#pragma once

#include "model/core/Persistable.h"
#include "ol/strings/OLCString.h"
#include "pipeline/commands/GDocumentCommand.h"

namespace pipeline {
class JobDriver;
}

// The start of a job's document. It names the job driver that produces the job (not
// owned), through which the first peripheral that needs output opens the job's channel,
// and carries the driver's automatic job name (neither stored nor compared).
class GDocumentStart : public Persistable<GDocumentStart, GDocumentCommand> {
 public:
  static constexpr uint16_t kClassId = 705;
  static constexpr uint32_t kVersion = 1;

  explicit GDocumentStart(const int32_t& id = 0);
  GDocumentStart(const OLWString& documentName, const OLCString& jobName, const OLWString& outputName,
                 pipeline::JobDriver* driver, MPersistentObject* state, const int32_t& id);
  GDocumentStart(const GDocumentStart& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t Execute(GPeripheral* peripheral) override;

  pipeline::JobDriver* GetDriver() const { return driver_; }
  const OLCString& JobName() const { return jobName_; }

 private:
  friend class PersistablePart<GDocumentStart, GDocumentCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  pipeline::JobDriver* driver_ = nullptr;
  OLCString jobName_;
};

extern template class PersistablePart<GDocumentStart, GDocumentCommand>;
