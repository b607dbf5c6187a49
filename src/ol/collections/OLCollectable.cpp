#include "ol/collections/OLCollectable.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLFactory.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLCollectable>, OLCollectable::kClassId,
                                       "OLCollectable");

// Made at compile time, so that it exists before any static initialiser asks for it and
// no call checks for a first use: every save and size of a null reference asks for it.
constinit OLCollectable nilObject;

constexpr uint32_t kClassWordBytes = 2;
constexpr uint32_t kIndexBytes = 4;
constexpr uint32_t kLengthBytes = 4;

// How an object of a string-id class names its class after the tag of a new object: by
// the string id the first time in a save, by the string id's index afterwards. The
// string id is held only for its first time: an empty string would take and drop a count
// on the one representation that every thread's empty strings share, for every object.
// An ordinary class id is written as it is, without a word of this kind.
struct StringIdWord {
  std::optional<OLStringID> newStringId;
  int32_t index;
};

StringIdWord StringIdWordOf(uint16_t id, OLSaveTable& table) {
  OLStringID stringId = OLFactoryStringIdOf(id);
  int32_t index = 0;
  if (table.AddStringId(stringId, index)) return {std::move(stringId), index};
  return {std::nullopt, index};
}

// A scalar or a string id onto either medium.
template <class T>
void Put(OLOutStream& stream, T value) {
  stream.Put(value);
}
template <class T>
void Put(OLBinaryFile& file, T value) {
  file.WriteValue(value);
}
void PutStringId(OLOutStream& stream, const OLStringID& stringId) { stringId.SaveToStream(stream); }
void PutStringId(OLBinaryFile& file, const OLStringID& stringId) { stringId.SaveToFile(file); }

template <class Medium>
void WriteClassWord(Medium& medium, uint16_t id, OLSaveTable& table) {
  if (!OLIsStringIdClassId(id)) return Put(medium, id);
  const StringIdWord word = StringIdWordOf(id, table);
  if (word.newStringId) {
    Put(medium, OLNewStringIdTag);
    PutStringId(medium, *word.newStringId);
  } else {
    Put(medium, OLStringIdReferenceTag);
    Put(medium, word.index);
  }
}

uint32_t SizeOfClassWord(uint16_t id, OLSaveTable& table) {
  if (!OLIsStringIdClassId(id)) return kClassWordBytes;
  const StringIdWord word = StringIdWordOf(id, table);
  if (word.newStringId) return kClassWordBytes + kLengthBytes + word.newStringId->Length();
  return kClassWordBytes + kIndexBytes;
}

}  // namespace

OLCollectable* OLCollectable::CreateSameKind() const { return new OLCollectable; }

OLCollectable* OLCollectable::CreateCopy() const { return new OLCollectable; }

uint16_t OLCollectable::ClassId() const { return kClassId; }

OLCollectable::~OLCollectable() = default;

uint32_t OLCollectable::StoredSize() const { return 0; }

int OLCollectable::CompareWith(const OLCollectable* other) const {
  if (other == this) return 0;
  return std::greater<const OLCollectable*>()(this, other) ? 1 : -1;
}

uint32_t OLCollectable::HashValue() const { return AddressHash(this); }

bool OLCollectable::IsEqualTo(const OLCollectable* other) const { return other == this; }

void OLCollectable::RestoreFromStream(OLInStream&) {}

void OLCollectable::RestoreFromFile(OLBinaryFile&) {}

void OLCollectable::SaveToStream(OLOutStream&) const {}

void OLCollectable::SaveToFile(OLBinaryFile&) const {}

uint32_t OLCollectable::AddressHash(const void* object) {
  auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
  return address ^ (address >> 3);
}

void OLCollectable::SaveObjectToStream(OLOutStream& stream) const {
  OLSaveTableScope table;
  int32_t index = 0;
  if (!table->AddObject(this, index)) {
    stream.Put(OLBackReferenceMark);
    stream.Put(index);
    return;
  }
  stream.Put(OLNewObjectMark);
  WriteClassWord(stream, ClassId(), *table);
  stream.Put(OLContentsStartMark);
  SaveToStream(stream);
  stream.Put(OLContentsEndMark);
}

void OLCollectable::SaveObjectToFile(OLBinaryFile& file) const {
  OLSaveTableScope table;
  if (table.IsOwner()) file.WriteValue(OLFileMagic);
  int32_t index = 0;
  if (!table->AddObject(this, index)) {
    file.WriteValue(OLBackReferenceTag);
    file.WriteValue(index);
    return;
  }
  WriteClassWord(file, ClassId(), *table);
  SaveToFile(file);
}

uint32_t OLCollectable::RecursiveStoredSize() const {
  OLSaveTableScope table;
  uint32_t size = table.IsOwner() ? sizeof(OLFileMagic) : 0;
  int32_t index = 0;
  if (!table->AddObject(this, index)) return size + kClassWordBytes + kIndexBytes;
  size += SizeOfClassWord(ClassId(), *table);
  return size + StoredSize();
}

bool OLCollectableIsEqualTest(const void* item, const void* candidate) {
  // A list may hold null items; null equals only null.
  if (item == nullptr) return candidate == nullptr;
  return static_cast<const OLCollectable*>(item)->IsEqualTo(static_cast<const OLCollectable*>(candidate));
}

uint16_t OLNewStringIdClassId() {
  static std::atomic<uint32_t> next{OLFirstStringIdClassId};
  uint32_t id = next.load();
  do {
    if (id > OLLastStringIdClassId) return OLNoClassId;
  } while (!next.compare_exchange_weak(id, id + 1));
  return static_cast<uint16_t>(id);
}

OLCollectable* OLNilObject() { return &nilObject; }
