#pragma once

#include <cstdint>

#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLCString.h"
#include "pipeline/peripherals/GPeripheralComposite.h"

class PJLText;

// The peripheral that frames every job in PJL: at the document start it opens (or
// adopts) the job's output channel and writes the whole job header in one write; at the
// document end it writes the end-of-job lines. Every other command passes untouched; the
// page-description writer after it fills the same channel with the page data. A job
// whose settings switch PJL off (FinishingItem579 = 0) gets no PJL at all.
class GPJL : public Persistable<GPJL, GPeripheralComposite> {
 public:
  static constexpr uint16_t kClassId = 769;
  static constexpr uint32_t kVersion = 1;

  GPJL();
  // The initial default state keeps the graphic, page and job states it holds already.
  GPJL(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes, const int32_t& id);
  GPJL(const GPJL& other);
  GPJL& operator=(const GPJL&) = delete;

  uint32_t StoredSize() const override;

  // Acts on the document start, the document end and the job abort only.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override;
  // Rebuilds the attribute set and shares merged states with the children.
  void ChildChanged(GPeripheral* child) override;
  // Writes the job header; 601 when no channel opens, else the channel's status.
  uint16_t StartDocument(GDocumentStart* command) override;
  // Writes the end-of-job lines and closes an owned channel.
  uint16_t EndDocument(GDocumentEnd* command) override;
  // Sets the writer idle and aborts an owned channel; writes nothing and answers 0.
  uint16_t AbortJob(GJobAbort* command) override;
  // Keeps a copy of the media for the job.
  uint16_t SetMedia(GMedia* media) override;

  const OLCString& JobName() const { return jobName_; }
  MPersistentObject* MediaState() const { return mediaState_.Target(); }
  bool FlushesAfterHeader() const { return flush_ != 0; }

 private:
  friend class PersistablePart<GPJL, GPeripheralComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void AddJobStates(MPersistentObject* state);
  bool PJLSwitchedOff();
  void PassToChildren(GCommand* command);
  // Writes the text in one write; a failure aborts a channel the writer owns.
  [[nodiscard]] uint16_t WriteOut(const PJLText& text);

  GCountedPtr mediaState_;
  OLCString jobName_;
  int32_t flush_ = 1;
};

extern template class PersistablePart<GPJL, GPeripheralComposite>;
