#pragma once
// One typed field written and read the same way through a virtual stream and a binary
// file, so that a class states the order of its fields once, in a template over the
// medium, instead of once per medium. Readers answer false when the value did not
// arrive; the caller keeps its field unchanged then.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/ModelPersistence.h"
#include "ol/OLBinaryFile.h"
#include "ol/OLCString.h"
#include "ol/OLInStream.h"
#include "ol/OLOutStream.h"
#include "ol/OLPersistence.h"
#include "ol/OLWString.h"

namespace model {

template <class T>
void PutField(OLOutStream& stream, T value) {
  stream.Put(value);
}

template <class T>
void PutField(OLBinaryFile& file, T value) {
  file.WriteValue(value);
}

inline void PutField(OLOutStream& stream, const OLCString& text) { text.SaveToStream(stream); }
inline void PutField(OLBinaryFile& file, const OLCString& text) { text.SaveToFile(file); }
inline void PutField(OLOutStream& stream, const OLWString& text) { text.SaveToStream(stream); }
inline void PutField(OLBinaryFile& file, const OLWString& text) { text.SaveToFile(file); }

template <class T>
bool GetField(OLInStream& stream, T& value) {
  stream.Get(value);
  return stream.IsGood();
}

template <class T>
bool GetField(OLBinaryFile& file, T& value) {
  return file.ReadValue(value);
}

inline bool GetField(OLInStream& stream, OLCString& text) {
  text.RestoreFromStream(stream);
  return stream.IsGood();
}
inline bool GetField(OLBinaryFile& file, OLCString& text) { return text.RestoreFromFile(file); }
inline bool GetField(OLInStream& stream, OLWString& text) {
  text.RestoreFromStream(stream);
  return stream.IsGood();
}
inline bool GetField(OLBinaryFile& file, OLWString& text) { return text.RestoreFromFile(file); }

// A run of bytes. Reading grows the buffer only as the bytes arrive, so a stored length
// never sizes an allocation by itself.
inline void PutBytes(OLOutStream& stream, const uint8_t* bytes, uint32_t n) { stream.PutArray(bytes, n); }
inline void PutBytes(OLBinaryFile& file, const uint8_t* bytes, uint32_t n) { file.WriteValues(bytes, n); }
bool GetBytes(OLInStream& stream, uint64_t n, std::vector<uint8_t>& bytes);
bool GetBytes(OLBinaryFile& file, uint64_t n, std::vector<uint8_t>& bytes);

// A version word as the model writes it (a long), read without judging its value.
inline void PutVersionField(OLOutStream& stream, uint32_t version) { PutVersion(stream, version); }
inline void PutVersionField(OLBinaryFile& file, uint32_t version) { WriteVersion(file, version); }
inline bool GetVersionField(OLInStream& stream, uint32_t& version) {
  stream.GetLong(version);
  return stream.IsGood();
}
inline bool GetVersionField(OLBinaryFile& file, uint32_t& version) { return file.ReadValue(version); }

// A whole object (class tag and contents, or a back reference; the nil object for null).
inline void PutObject(OLOutStream& stream, const OLCollectable* object) { OLSaveObject(stream, object); }
inline void PutObject(OLBinaryFile& file, const OLCollectable* object) { OLSaveObjectToFile(file, object); }

// The contents of an object without its class tag, for a part that its holder writes
// inline.
inline void PutContents(OLOutStream& stream, const OLCollectable& object) { object.SaveToStream(stream); }
inline void PutContents(OLBinaryFile& file, const OLCollectable& object) { object.SaveToFile(file); }
inline void GetContents(OLInStream& stream, OLCollectable& object) { object.RestoreFromStream(stream); }
inline void GetContents(OLBinaryFile& file, OLCollectable& object) { object.RestoreFromFile(file); }

// Whether the restore under way has failed: the stream's state, or for a binary file
// (which has no state of its own) its error and end flags and the restore's table.
bool RestoreHasFailed(const OLInStream& stream);
bool RestoreHasFailed(const OLBinaryFile& file);

// Fills an object held by value from a frame of its own class; fails the restore
// otherwise.
inline bool RestoreObjectInto(OLInStream& stream, OLCollectable* object) {
  if (OLRestoreObjectInto(stream, object) != nullptr) return true;
  FailRestore(stream);
  return false;
}
inline bool RestoreObjectInto(OLBinaryFile& file, OLCollectable* object) {
  if (OLRestoreObjectIntoFromFile(file, object) != nullptr) return true;
  FailRestore(file);
  return false;
}

// Reads one whole object of exactly the class T that the reader will own alone, through
// a plain pointer rather than a counted one. The restore is told at once that the reader
// adopted it, so a second reference to it anywhere in the data fails the restore instead
// of giving the object two owners. The nil object, another class, damaged data or an
// object some other parent took already fail the restore.
template <class T, class Medium>
bool RestoreOwnedObject(Medium& medium, std::unique_ptr<T>& owned) {
  auto isExactlyT = [](const OLCollectable* object) {
    return object != nullptr && object->ClassId() == T::kClassId && dynamic_cast<const T*>(object) != nullptr;
  };
  OLCollectable* object = nullptr;
  if (!OLTryRestoreObject(medium, object, isExactlyT) || object == nullptr || !OLRestoreAdopt(object)) {
    FailRestore(medium);
    return false;
  }
  owned.reset(static_cast<T*>(object));
  return true;
}

}  // namespace model
