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

constexpr uint32_t kClassWordBytes = 2;
constexpr uint32_t kIndexBytes = 4;
constexpr uint32_t kLengthBytes = 4;

// How an object names its class after the tag of a new object. The string id is held
// only by a class word that writes it: an empty string would take and drop a count on
// the one representation that every thread's empty strings share, for every object.
struct ClassWord {
  enum class Kind { kClassId, kNewStringId, kStringIdReference } kind;
  uint16_t classId;
  std::optional<OLStringID> stringId;
  int32_t stringIdIndex;
};

ClassWord ClassWordOf(const OLCollectable& object, OLSaveTable& table) {
  uint16_t id = object.ClassId();
  if (!OLIsStringIdClassId(id)) return {ClassWord::Kind::kClassId, id, std::nullopt, 0};
  OLStringID stringId = OLFactoryStringIdOf(id);
  int32_t index = 0;
  if (table.AddStringId(stringId, index)) return {ClassWord::Kind::kNewStringId, id, std::move(stringId), index};
  return {ClassWord::Kind::kStringIdReference, id, std::nullopt, index};
}

void PutClassWord(OLOutStream& stream, const ClassWord& word) {
  switch (word.kind) {
    case ClassWord::Kind::kClassId:
      stream.Put(word.classId);
      break;
    case ClassWord::Kind::kNewStringId:
      stream.Put(OLNewStringIdTag);
      word.stringId->SaveToStream(stream);
      break;
    case ClassWord::Kind::kStringIdReference:
      stream.Put(OLStringIdReferenceTag);
      stream.Put(word.stringIdIndex);
      break;
  }
}

void WriteClassWord(OLBinaryFile& file, const ClassWord& word) {
  switch (word.kind) {
    case ClassWord::Kind::kClassId:
      file.WriteValue(word.classId);
      break;
    case ClassWord::Kind::kNewStringId:
      file.WriteValue(OLNewStringIdTag);
      word.stringId->SaveToFile(file);
      break;
    case ClassWord::Kind::kStringIdReference:
      file.WriteValue(OLStringIdReferenceTag);
      file.WriteValue(word.stringIdIndex);
      break;
  }
}

uint32_t SizeOfClassWord(const ClassWord& word) {
  switch (word.kind) {
    case ClassWord::Kind::kNewStringId:
      return kClassWordBytes + kLengthBytes + word.stringId->Length();
    case ClassWord::Kind::kStringIdReference:
      return kClassWordBytes + kIndexBytes;
    case ClassWord::Kind::kClassId:
      break;
  }
  return kClassWordBytes;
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
  PutClassWord(stream, ClassWordOf(*this, *table));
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
  WriteClassWord(file, ClassWordOf(*this, *table));
  SaveToFile(file);
}

uint32_t OLCollectable::RecursiveStoredSize() const {
  OLSaveTableScope table;
  uint32_t size = table.IsOwner() ? sizeof(OLFileMagic) : 0;
  int32_t index = 0;
  if (!table->AddObject(this, index)) return size + kClassWordBytes + kIndexBytes;
  size += SizeOfClassWord(ClassWordOf(*this, *table));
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

OLCollectable* OLNilObject() {
  static OLCollectable nil;
  return &nil;
}
