#include "model/core/ModelPersistence.h"


#include "model/core/EmbeddedPart.h"
#include "model/core/MPersistentObject.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

// A child is a model object of its own, never one embedded in another object.
bool IsModelObjectOrNull(const OLCollectable* object) {
  if (object == nullptr) return true;
  auto* part = dynamic_cast<const EmbeddedPart*>(object);
  return dynamic_cast<const MPersistentObject*>(object) != nullptr && (part == nullptr || !part->IsEmbedded());
}

uint32_t RestoredCount() {
  const OLRestoreTable* table = OLRestoreTableScope::Current();
  return table == nullptr ? 0 : table->Count();
}

// The nil object read the short way, which only a binary file has.
bool ReadNilChild(OLInStream&) { return false; }
bool ReadNilChild(OLBinaryFile& file) { return OLTryRestoreNilReference(file); }

// `mustBeNew`: the child was written whole, so a back reference to an object read before
// is refused before anything adopts that object (its owner, if any, keeps it).
template <class Medium>
bool RestoreChildFrom(Medium& medium, MPersistentObject*& child, bool mustBeNew) {
  if (ReadNilChild(medium)) {
    child = nullptr;
    return true;
  }
  const uint32_t before = mustBeNew ? RestoredCount() : 0;
  OLCollectable* object = nullptr;
  if (!OLTryRestoreObject(medium, object, &IsModelObjectOrNull)) {
    model::FailRestore(medium);
    return false;
  }
  auto* restored = static_cast<MPersistentObject*>(object);
  if (restored == nullptr) {
    child = nullptr;
    return true;
  }
  const bool refusedBackReference = mustBeNew && RestoredCount() == before;
  // A child written whole for its one owner is adopted by it; a child shared by several
  // holders (read again through a back reference) is taken by each of them. The restore
  // refuses one still being read (the holder would hold itself), one that a parent owns
  // alone or one that lives inside another object.
  if (refusedBackReference || !(mustBeNew ? OLRestoreAdopt(restored) : OLRestoreShare(restored))) {
    model::FailRestore(medium);
    return false;
  }
  child = restored;
  return true;
}

}  // namespace

namespace model {

void PutVersion(OLOutStream& stream, uint32_t version) { stream.PutLong(version); }

bool ReadVersion(OLInStream& stream, uint32_t expected) {
  uint32_t version = 0;
  stream.GetLong(version);
  return stream.IsGood() && version == expected;
}

void FailRestore(OLInStream& stream) { stream.SetState(stream.State() | OLStreamState::kFail); }

void FailRestore(OLBinaryFile&) {
  if (OLRestoreTable* table = OLRestoreTableScope::Current()) table->MarkFailed();
}

bool RestoreChild(OLInStream& stream, MPersistentObject*& child) { return RestoreChildFrom(stream, child, false); }

bool RestoreChild(OLBinaryFile& file, MPersistentObject*& child) { return RestoreChildFrom(file, child, false); }

bool RestoreNewChild(OLInStream& stream, MPersistentObject*& child) { return RestoreChildFrom(stream, child, true); }

bool RestoreNewChild(OLBinaryFile& file, MPersistentObject*& child) { return RestoreChildFrom(file, child, true); }

}  // namespace model

namespace model {

uint32_t ReferenceSize(const OLCollectable* object) {
  if (object == nullptr && OLSaveTableScope::Current() != nullptr) return sizeof(OLNilReferenceBytes);
  return (object == nullptr ? OLNilObject() : object)->RecursiveStoredSize();
}

}  // namespace model
