/*
 * Keeps a last-in, first-out order on top of the linked list and registers the class so that
 * restores can create it by id. Insert and Remove both work at the front of the list, while
 * restoring adds at the back through AppendRestored.
 */
#include "ol/lists/OLSlistCollectablesStack.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLSlistCollectablesStack>,
                                       OLSlistCollectablesStack::kClassId, "OLSlistCollectablesStack");

}  // namespace

OLCollectable* OLSlistCollectablesStack::CreateSameKind() const { return new OLSlistCollectablesStack; }

OLCollectable* OLSlistCollectablesStack::CreateCopy() const { return new OLSlistCollectablesStack(*this); }

uint16_t OLSlistCollectablesStack::ClassId() const { return kClassId; }

// Uses AppendToList because Append on this class is overridden to add nothing. The cast needs a
// container that really is this stack, which holds for the two restore methods below.
OLCollectable* OLSlistCollectablesStack::AppendRestored(OLCollectableContainer& stack, OLCollectable* item) {
  return static_cast<OLSlistCollectablesStack&>(stack).AppendToList(item);
}

void OLSlistCollectablesStack::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  // Items arrive top first, so each goes to the back: saved A, B, C comes back as A, B, C, where
  // pushing them would give C, B, A.
  RestoreItems(stream, &AppendRestored);
}

void OLSlistCollectablesStack::RestoreFromFile(OLBinaryFile& file) {
  OLCollectable::RestoreFromFile(file);
  RestoreItems(file, &AppendRestored);
}

OLCollectable* OLSlistCollectablesStack::Insert(OLCollectable* item) { return Prepend(item); }

OLCollectable* OLSlistCollectablesStack::Remove(const OLCollectable*) {
  // The head is an anchor in front of the first item, so unlinking what follows it takes the top.
  return static_cast<OLCollectable*>(OLPointerSlist::FreeLink(Links().UnlinkAfter(Links().Head())));
}

void OLSlistCollectablesStack::DeleteItem(const OLCollectable*) {}

OLCollectable* OLSlistCollectablesStack::Append(OLCollectable*) { return nullptr; }
