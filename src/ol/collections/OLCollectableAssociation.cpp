/*
 * Makes a pair answer ordering, equality and hash requests through its key, and carries key and
 * value through sizing, saving and restoring. Comparisons turn round: the other object is asked
 * about this key, so between two associations the second call turns round again and key meets key.
 * These calls run inside OLContentWalk, which cuts short a walk that comes back on itself. The key
 * is saved before the value, and RestorePair reads them in that order.
 */
#include "ol/collections/OLCollectableAssociation.h"

#include "ol/collections/OLContentWalk.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLCollectableAssociation>,
                                       OLCollectableAssociation::kClassId, "OLCollectableAssociation");

const OLCollectable* OrNil(const OLCollectable* object) { return object == nullptr ? OLNilObject() : object; }

// The cast also catches classes derived from the association; a null key passes.
bool IsNotAssociation(const OLCollectable* object) {
  return dynamic_cast<const OLCollectableAssociation*>(object) == nullptr;
}

}  // namespace

OLCollectable* OLCollectableAssociation::CreateCopy() const { return new OLCollectableAssociation(*this); }

uint16_t OLCollectableAssociation::ClassId() const { return kClassId; }

uint32_t OLCollectableAssociation::StoredSize() const {
  return OLCollectable::StoredSize() + OrNil(key_)->RecursiveStoredSize() + OrNil(value_)->RecursiveStoredSize();
}

int OLCollectableAssociation::CompareWith(const OLCollectable* other) const {
  if (other == nullptr) return 1;
  return OLContentWalk::OrderOf(
      this, other,
      [this, other] {
        // The other side was asked, so its answer is mirrored: if it sorts above the key it
        // returns a positive number, and this object answers -1. Testing the sign avoids negating
        // the smallest int, which would overflow.
        int order = other->CompareWith(key_);
        return order < 0 ? 1 : (order > 0 ? -1 : 0);
      },
      [this, other] { return OLCollectable::CompareWith(other); });
}

uint32_t OLCollectableAssociation::HashValue() const {
  return key_ == nullptr ? 0 : OLContentWalk::HashOf(this, [this] { return key_->HashValue(); });
}

bool OLCollectableAssociation::IsEqualTo(const OLCollectable* other) const {
  return other != nullptr && OLContentWalk::Equal(this, other, [this, other] { return other->IsEqualTo(key_); });
}

void OLCollectableAssociation::SaveToStream(OLOutStream& stream) const {
  OLCollectable::SaveToStream(stream);
  OLSaveObject(stream, key_);
  OLSaveObject(stream, value_);
}

void OLCollectableAssociation::SaveToFile(OLBinaryFile& file) const {
  OLCollectable::SaveToFile(file);
  OLSaveObjectToFile(file, key_);
  OLSaveObjectToFile(file, value_);
}

void OLCollectableAssociation::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  RestorePair(stream);
}

void OLCollectableAssociation::RestoreFromFile(OLBinaryFile& file) {
  OLCollectable::RestoreFromFile(file);
  RestorePair(file);
}

template <class Medium>
void OLCollectableAssociation::RestorePair(Medium& medium) {
  // Cleared without deleting, since neither object is owned; a failed restore then cannot leave
  // the former pair in place.
  key_ = nullptr;
  value_ = nullptr;
  // A failed restore fails the medium and leaves the value null.
  if (OLTryRestoreObject(medium, key_, &IsNotAssociation)) static_cast<void>(OLTryRestoreObject(medium, value_));
}

OLCollectable* OLCollectableAssociation::SetValue(OLCollectable* value) {
  OLCollectable* old = value_;
  // Hash and order depend on the key alone, so the value can change while the association sits in
  // a sorted or hashed collection.
  value_ = value;
  return old;
}
