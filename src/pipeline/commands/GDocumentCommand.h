#pragma once

#include "model/core/PersistablePart.h"
#include "ol/strings/OLWString.h"
#include "pipeline/commands/GStateKindCommand.h"

class GOutputChannel;

// The abstract document command: the document's name, the port or file it goes to, and
// the job's output channel once a peripheral has opened one. Its state is a GState
// marked as the job state. The channel is neither owned, stored nor compared; copies
// share it.
class GDocumentCommand : public PersistablePart<GDocumentCommand, GStateKindCommand<246>> {
 public:
  static constexpr uint16_t kClassId = 704;
  static constexpr uint32_t kVersion = 1;
  // The flush command: the chain hands on what it holds of the document so far. It has
  // no class of its own; the filters that hold pages know it by this id.
  static constexpr uint16_t kFlushClassId = 718;

  explicit GDocumentCommand(const int32_t& id);
  GDocumentCommand(const OLWString& documentName, const OLWString& outputName, MPersistentObject* state,
                   const int32_t& id);
  GDocumentCommand(const GDocumentCommand& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  const OLWString& DocumentName() const { return documentName_; }
  const OLWString& OutputName() const { return outputName_; }
  // The command hands the channel on; it never deletes it. The peripheral that opened
  // the channel owns it.
  void SetChannel(GOutputChannel* channel) { channel_ = channel; }
  GOutputChannel* GetChannel() const { return channel_; }

 private:
  friend class PersistablePart<GDocumentCommand, GStateKindCommand<246>>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  OLWString documentName_;
  OLWString outputName_;
  GOutputChannel* channel_ = nullptr;
};

extern template class PersistablePart<GDocumentCommand, GStateKindCommand<246>>;
