/*
 * Stores an on-disk composite as one record among others, as a base record part followed by a
 * version word and the held composite object. Streams and files go through the same templates, so
 * both get that same layout. A search first asks whether the proxy itself matches and leaves that
 * case to the base class; otherwise it goes on inside the held composite. A proxy that holds
 * nothing answers such a search with an empty reference or 0.
 */
#include "model/records/GRecordProxy.h"

#include "model/core/FieldPersistence.h"
#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"
#include "model/records/GRecordRef.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRecordProxy>, GRecordProxy::kClassId,
                                       "GRecordProxy");

constexpr uint16_t kOnDiskCompositeClassId = 781;
constexpr uint16_t kCommandCompositeOnDiskClassId = 606;

// The filter for restoring the held object. Null passes because an empty proxy saves a null
// object; anything else must be a model object of one of the two composite classes.
bool IsHeldCompositeOrNull(const OLCollectable* object) {
  if (object == nullptr) return true;
  const auto* model = dynamic_cast<const MPersistentObject*>(object);
  return model != nullptr && GRecordProxy::StandsFor(model->ClassId());
}

}  // namespace

bool GRecordProxy::StandsFor(uint16_t classId) {
  return classId == kOnDiskCompositeClassId || classId == kCommandCompositeOnDiskClassId;
}

GRecordProxy::GRecordProxy(const MPersistentObject& composite)
    : GRecord(composite), held_(composite.CreateCopy()) {}

// The copy gets a composite of its own, not a second reference to the same one; an empty proxy
// gives an empty copy.
GRecordProxy::GRecordProxy(const GRecordProxy& other)
    : GRecord(other), held_(other.held_ ? other.held_->CreateCopy() : nullptr) {}

GRecordProxy::~GRecordProxy() = default;

GRecordProxy* GRecordProxy::CreateSameKind() const { return new GRecordProxy(); }

GRecordProxy* GRecordProxy::CreateCopy() const { return new GRecordProxy(*this); }

uint16_t GRecordProxy::ClassId() const { return kClassId; }

// Has to agree with what the save methods write: the base part, one version word, then the held
// object.
uint32_t GRecordProxy::StoredSize() const {
  OLSaveTableScope table;
  return GRecord::StoredSize() + model::kWordBytes + model::ReferenceSize(held_.Get());
}

template <class Medium>
void GRecordProxy::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, held_.Get());
}

template <class Medium>
void GRecordProxy::RestoreOwnPart(Medium& medium) {
  // When the version is not accepted, the composite held so far stays in place.
  if (model::ReadVersion(medium, kVersion)) RestoreHeld(medium);
}

// Keeps its own forwarders: records have no IsDerivedFrom for the template to extend.
void GRecordProxy::SaveToStream(OLOutStream& stream) const {
  GRecord::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GRecordProxy::SaveToFile(OLBinaryFile& file) const {
  GRecord::SaveToFile(file);
  SaveOwnPart(file);
}

void GRecordProxy::RestoreFromStream(OLInStream& stream) {
  GRecord::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GRecordProxy::RestoreFromFile(OLBinaryFile& file) {
  GRecord::RestoreFromFile(file);
  RestoreOwnPart(file);
}

template <class Medium>
void GRecordProxy::RestoreHeld(Medium& medium) {
  // Dropped before reading, so that every failure below leaves the proxy empty and not with its
  // earlier composite.
  held_.Reset();
  OLCollectable* object = nullptr;
  if (!OLTryRestoreObject(medium, object, &IsHeldCompositeOrNull)) {
    model::FailRestore(medium);
    return;
  }
  if (object == nullptr) return;
  // A composite is shared by the holders that read it again through a back reference,
  // never taken from an owner that holds it alone.
  if (!OLRestoreShare(object)) {
    model::FailRestore(medium);
    return;
  }
  // The cast needs no check of its own because the filter admits only model objects here.
  held_.Reset(static_cast<MPersistentObject*>(object));
}

// The index in `imp` matters only when the proxy itself is taken; further in, the held composite
// does the lookup by the kind of match.
MCountedRef GRecordProxy::Take(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  if (match.Matches(*this)) return GRecord::Take(match, imp);
  MCountedRef out;
  if (!held_) return out;
  switch (match.kind) {
    case Match::Kind::kClassId:
      return held_->LoadByClassId(out, static_cast<uint16_t>(match.value));
    case Match::Kind::kId:
      return held_->LoadById(out, match.value);
    case Match::Kind::kSerialNumber: {
      // The composite looks up a serial number by comparing with an object, so a temporary one
      // carries the number for the length of the call.
      MPersistentObject key;
      key.SetSerialNumber(match.value);
      return held_->LoadStoredCopy(out, &key);
    }
  }
  return out;
}

MCountedRef GRecordProxy::Find(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  if (match.Matches(*this)) return GRecord::Find(match, imp);
  MCountedRef out;
  if (!held_) return out;
  switch (match.kind) {
    case Match::Kind::kClassId:
      return held_->FindCountedByClassId(out, static_cast<uint16_t>(match.value));
    case Match::Kind::kId:
      return held_->FindCountedById(out, match.value);
    case Match::Kind::kSerialNumber: {
      MPersistentObject key;
      key.SetSerialNumber(match.value);
      MPersistentObject* keyPointer = &key;
      return held_->FindCountedEquivalent(out, keyPointer);
    }
  }
  return out;
}

// A stored copy is never searched for inside another file: its serial number names a
// record of this file.
int32_t GRecordProxy::Replace(const Match& match, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                              GRecordRef& replacement) {
  // Only this branch passes `replacement` on. A replacement inside the held composite changes no
  // record of this index, so `replacement` stays as the caller gave it and the result is just 1 or
  // 0.
  if (match.Matches(*this)) return GRecord::Replace(match, object, imp, replacement);
  if (!held_) return 0;
  switch (match.kind) {
    case Match::Kind::kClassId:
      return held_->ReplaceStoredByClassId(static_cast<uint16_t>(match.value), &object) ? 1 : 0;
    case Match::Kind::kId:
      return held_->ReplaceStoredById(match.value, &object) ? 1 : 0;
    case Match::Kind::kSerialNumber:
      return 0;
  }
  return 0;
}
