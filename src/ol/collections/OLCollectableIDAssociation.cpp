/*
 * Replaces the object key of an association with a number, and lets callers search by that number
 * without building an object. Probe packs the number into a tagged pointer, and NumberOf turns a
 * comparison argument back into a number, testing for null and the tag before it touches the
 * object. Ordering and equality then compare plain integers, so they need no content walk. Saving
 * and restoring go straight to OLCollectable, past the association base, because there is no key
 * object to store.
 */
#include "ol/collections/OLCollectableIDAssociation.h"

#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLCollectableIDAssociation>,
                                       OLCollectableIDAssociation::kClassId, "OLCollectableIDAssociation");

constexpr uint32_t kIdBytes = 4;

// Objects are aligned, so a pointer value with the low bit set is never an object.
constexpr std::uintptr_t kProbeTag = 1;
// The shift by one needs a 33rd bit; in a 32-bit pointer the top bit of the id would be lost.
static_assert(sizeof(std::uintptr_t) > sizeof(uint32_t), "a probe carries a 32-bit number beside its tag");

bool IsProbe(const OLCollectable* pointer) { return (reinterpret_cast<std::uintptr_t>(pointer) & kProbeTag) != 0; }

// Shifting drops the tag: id 5 is packed as 5 * 2 + 1 = 11, and 11 >> 1 gives 5 again.
uint32_t ProbeNumber(const OLCollectable* probe) {
  return static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(probe) >> 1);
}

// The number a probe argument stands for, whatever it is.
uint32_t NumberOf(const OLCollectable* probe) {
  if (probe == nullptr) return 0;
  if (IsProbe(probe)) return ProbeNumber(probe);
  if (probe->ClassId() == OLCollectableIDAssociation::kClassId) {
    return static_cast<const OLCollectableIDAssociation*>(probe)->Id();
  }
  return static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(probe));
}

// The two overloads give stream and file the same success answer, so RestoreIdAndValue can be
// written once for both.
bool ReadId(OLInStream& stream, uint32_t& id) { return stream.Get(id).IsGood(); }

bool ReadId(OLBinaryFile& file, uint32_t& id) { return file.ReadValue(id); }

}  // namespace

// A probe may go only to code that does not dereference its candidate. OLHashTable::Find calls
// HashValue on the candidate, so there an id association has to be passed instead.
const OLCollectable* OLCollectableIDAssociation::Probe(uint32_t id) {
  return reinterpret_cast<const OLCollectable*>((static_cast<std::uintptr_t>(id) << 1) | kProbeTag);
}

OLCollectable* OLCollectableIDAssociation::CreateCopy() const { return new OLCollectableIDAssociation(*this); }

uint16_t OLCollectableIDAssociation::ClassId() const { return kClassId; }

uint32_t OLCollectableIDAssociation::StoredSize() const {
  const OLCollectable* value = Value();
  return OLCollectable::StoredSize() + kIdBytes + (value == nullptr ? OLNilObject() : value)->RecursiveStoredSize();
}

int OLCollectableIDAssociation::CompareWith(const OLCollectable* probe) const {
  uint32_t number = NumberOf(probe);
  // Compared and not subtracted, because an unsigned difference such as 1 - 2 would wrap to a
  // large positive number.
  return id_ < number ? -1 : (id_ == number ? 0 : 1);
}

// Id 24 gives 3 ^ 24 = 27.
uint32_t OLCollectableIDAssociation::HashValue() const { return (id_ >> 3) ^ id_; }

bool OLCollectableIDAssociation::IsEqualTo(const OLCollectable* other) const {
  // Objects of other classes are turned away first; NumberOf would use their address, which could
  // happen to match an id.
  if (other != nullptr && !IsProbe(other) && other->ClassId() != kClassId) return false;
  return NumberOf(other) == id_;
}

void OLCollectableIDAssociation::SaveToStream(OLOutStream& stream) const {
  OLCollectable::SaveToStream(stream);
  stream.Put(id_);
  OLSaveObject(stream, Value());
}

void OLCollectableIDAssociation::SaveToFile(OLBinaryFile& file) const {
  OLCollectable::SaveToFile(file);
  file.WriteValue(id_);
  OLSaveObjectToFile(file, Value());
}

void OLCollectableIDAssociation::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  RestoreIdAndValue(stream);
}

void OLCollectableIDAssociation::RestoreFromFile(OLBinaryFile& file) {
  OLCollectable::RestoreFromFile(file);
  RestoreIdAndValue(file);
}

template <class Medium>
void OLCollectableIDAssociation::RestoreIdAndValue(Medium& medium) {
  // Id and value are reset first, and the value is set only after both reads succeed, so a failed
  // restore leaves it null.
  id_ = 0;
  SetValue(nullptr);
  OLCollectable* value = nullptr;
  if (ReadId(medium, id_) && OLTryRestoreObject(medium, value)) SetValue(value);
}
