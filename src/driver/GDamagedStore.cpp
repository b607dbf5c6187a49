#include "driver/GDamagedStore.h"

#include "driver/GDriver.h"
#include "driver/GOSFactory.h"
#include "model/core/MPersistentObject.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"

namespace {

constexpr uint16_t kWarningEvent = 2;

}  // namespace

GDamagedStore::GDamagedStore(GDriver& driver) : driver_(driver) {}

std::unique_ptr<MPersistentObject> GDamagedStore::LoadStored(const OLWString& name) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr ? factory->LoadNamedObject(&driver_, name, 0) : nullptr;
}

bool GDamagedStore::IsStored(const OLWString& name) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr && factory->IsBlobStored(&driver_, name);
}

// Built from data and length, so names are compared exactly, with case.
std::u16string GDamagedStore::Key(const OLWString& name) { return std::u16string(name.Data(), name.Length()); }

void GDamagedStore::Report(const OLWString& name, const OLWString& standInText) {
  // The insertion both marks the part and tells whether it was marked already. It comes before the
  // factory check, so a part counts as damaged even when no event can be written.
  if (!damaged_.insert(Key(name)).second) return;
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return;
  const OLWString text = OLWString(u"The printer's stored data \"") + name +
                         OLWString(u"\" could not be read and is kept as it is until it is changed. ") + standInText;
  (void)factory->ReportEvent(&driver_, kWarningEvent, kDamagedPartEvent, text);
}

bool GDamagedStore::IsDamaged(const OLWString& name) const { return damaged_.count(Key(name)) != 0; }

void GDamagedStore::SetStandIn(const OLWString& name, const MPersistentObject& standIn) {
  SetStandInBytes(name, ValueBytes(standIn));
}

bool GDamagedStore::IsUnchangedStandIn(const OLWString& name, const MPersistentObject& object) const {
  // Checking for damage first spares copying and serializing the object for whole parts.
  return IsDamaged(name) && IsUnchangedStandInBytes(name, ValueBytes(object));
}

void GDamagedStore::SetStandInBytes(const OLWString& name, std::vector<uint8_t> bytes) {
  standIns_[Key(name)] = std::move(bytes);
}

bool GDamagedStore::IsUnchangedStandInBytes(const OLWString& name, const std::vector<uint8_t>& bytes) const {
  const auto found = standIns_.find(Key(name));
  return IsDamaged(name) && found != standIns_.end() && found->second == bytes;
}

void GDamagedStore::Mended(const OLWString& name) {
  // Dropping the mark as well lets a later failure of the same part be reported again.
  damaged_.erase(Key(name));
  standIns_.erase(Key(name));
}

void GDamagedStore::Clear() {
  damaged_.clear();
  standIns_.clear();
}

std::vector<uint8_t> GDamagedStore::ValueBytes(const MPersistentObject& object) {
  // Works on a copy because clearing the serial numbers would change the caller's object; with
  // them left in, two objects of equal value could differ in their bytes.
  std::unique_ptr<MPersistentObject> copy(object.DeepCopy());
  if (copy == nullptr) return {};
  copy->ClearSerialNumbers();
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream stream(buffer);
  OLSaveObject(stream, copy.get());
  return stream.IsGood() ? buffer.Bytes() : std::vector<uint8_t>{};
}
