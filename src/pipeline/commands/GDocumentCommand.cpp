/*
 * Stores, restores and compares the two names that document commands have in common. The own part
 * is a version word followed by the document name and then the output name, and saving, restoring
 * and StoredSize must agree on that layout. The commands for the start and end of a document build
 * on it.
 */
#include "pipeline/commands/GDocumentCommand.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"

namespace {

// Version and the two name lengths.
constexpr uint32_t kOwnPartBytes = 3 * model::kWordBytes;

}  // namespace

GDocumentCommand::GDocumentCommand(const int32_t& id) : PersistablePart(id) {}

GDocumentCommand::GDocumentCommand(const OLWString& documentName, const OLWString& outputName,
                                   MPersistentObject* state, const int32_t& id)
    : PersistablePart(state, id), documentName_(documentName), outputName_(outputName) {}

uint32_t GDocumentCommand::StoredSize() const {
  // Each character takes two bytes: names of 5 and 4 characters add 18 bytes to the fixed part.
  return GCommand::StoredSize() + kOwnPartBytes + 2 * (documentName_.Length() + outputName_.Length());
}

template <class Medium>
void GDocumentCommand::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, documentName_);
  model::WriteField(medium, outputName_);
}

// Both names are read into locals first, so a failure at the second leaves the command with the
// names it had.
template <class Medium>
void GDocumentCommand::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  OLWString documentName;
  OLWString outputName;
  if (!model::ReadField(medium, documentName) || !model::ReadField(medium, outputName)) return;
  documentName_ = documentName;
  outputName_ = outputName;
}

bool GDocumentCommand::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The class id is compared before the cast below, which relies on it.
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  auto* document = static_cast<const GDocumentCommand*>(other);
  return document->outputName_ == outputName_ && document->documentName_ == documentName_;
}

template class PersistablePart<GDocumentCommand, GStateKindCommand<246>>;
