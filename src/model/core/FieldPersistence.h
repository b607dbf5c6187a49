#pragma once
// Reading and writing the fields of a model object's own part the same way through both
// persistence media, virtual streams and binary files, so that a class states the order
// of its fields once, in a template over the medium, instead of once per medium. Each
// read answers false as soon as the data fails; a restore reads into temporaries and
// takes them over only when every field arrived.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/GCountedPtr.h"
#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"
#include "model/values/GRect.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

namespace model {

template <class T>
void WriteField(OLOutStream& stream, T value) {
  stream.Put(value);
}

template <class T>
void WriteField(OLBinaryFile& file, T value) {
  file.WriteValue(value);
}

inline void WriteField(OLOutStream& stream, const OLCString& text) { text.SaveToStream(stream); }
inline void WriteField(OLBinaryFile& file, const OLCString& text) { text.SaveToFile(file); }
inline void WriteField(OLOutStream& stream, const OLWString& text) { text.SaveToStream(stream); }
inline void WriteField(OLBinaryFile& file, const OLWString& text) { text.SaveToFile(file); }

template <class T>
[[nodiscard]] bool ReadField(OLInStream& stream, T& value) {
  stream.Get(value);
  return stream.IsGood();
}

template <class T>
[[nodiscard]] bool ReadField(OLBinaryFile& file, T& value) {
  return file.ReadValue(value);
}

[[nodiscard]] inline bool ReadField(OLInStream& stream, OLCString& text) {
  text.RestoreFromStream(stream);
  return stream.IsGood();
}
[[nodiscard]] inline bool ReadField(OLBinaryFile& file, OLCString& text) { return text.RestoreFromFile(file); }
[[nodiscard]] inline bool ReadField(OLInStream& stream, OLWString& text) {
  text.RestoreFromStream(stream);
  return stream.IsGood();
}
[[nodiscard]] inline bool ReadField(OLBinaryFile& file, OLWString& text) { return text.RestoreFromFile(file); }

// A value that the stored form calls a long (4 bytes), written and read through the
// streams' long operations.
template <class T>
void WriteLong(OLOutStream& stream, T value) {
  stream.PutLong(value);
}

template <class T>
void WriteLong(OLBinaryFile& file, T value) {
  file.WriteValue(value);
}

// A run of longs: one write to a binary file, the same bytes as one WriteLong each. A
// stream takes them one by one, as its array form need not match its single values.
inline void WriteLongs(OLOutStream& stream, const uint32_t* values, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) stream.PutLong(values[i]);
}

inline void WriteLongs(OLBinaryFile& file, const uint32_t* values, uint32_t n) { file.WriteValues(values, n); }

template <class T>
[[nodiscard]] bool ReadLong(OLInStream& stream, T& value) {
  stream.GetLong(value);
  return stream.IsGood();
}

template <class T>
[[nodiscard]] bool ReadLong(OLBinaryFile& file, T& value) {
  return file.ReadValue(value);
}

// A run of longs, each read as ReadLong reads it; from a binary file with one read.
template <class T>
[[nodiscard]] bool ReadLongs(OLInStream& stream, T* values, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) stream.GetLong(values[i]);
  return stream.IsGood();
}

template <class T>
[[nodiscard]] bool ReadLongs(OLBinaryFile& file, T* values, uint32_t n) {
  return file.ReadValues(values, n);
}

// A run of values of one type, each written and read as WriteField and ReadField do.
template <class T>
void WriteFields(OLOutStream& stream, const T* values, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) stream.Put(values[i]);
}

template <class T>
void WriteFields(OLBinaryFile& file, const T* values, uint32_t n) {
  file.WriteValues(values, n);
}

template <class T>
[[nodiscard]] bool ReadFields(OLInStream& stream, T* values, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) stream.Get(values[i]);
  return stream.IsGood();
}

template <class T>
[[nodiscard]] bool ReadFields(OLBinaryFile& file, T* values, uint32_t n) {
  return file.ReadValues(values, n);
}

// Whether the save under way has failed: the stream's state, or the binary file's error.
inline bool SaveHasFailed(const OLOutStream& stream) { return !stream.IsGood(); }
inline bool SaveHasFailed(const OLBinaryFile& file) { return file.HadError(); }

// The bytes of a string in a binary file: its 4-byte length and its characters.
inline uint32_t TextStoredSize(const OLCString& text) { return kWordBytes + text.Length(); }

// A rectangle as left, top, right and bottom, 2 bytes each.
inline constexpr uint32_t kRectBytes = 8;

template <class Medium>
void WriteRect(Medium& medium, const GRect& rect) {
  for (int16_t value : {rect.left, rect.top, rect.right, rect.bottom}) WriteField(medium, value);
}

template <class Medium>
[[nodiscard]] bool ReadRect(Medium& medium, GRect& rect) {
  int16_t values[4] = {};
  if (!ReadFields(medium, values, 4)) return false;
  rect = GRect{values[0], values[1], values[2], values[3]};
  return true;
}

// A run of bytes. Reading grows the buffer only as the bytes arrive, so a stored length
// never sizes an allocation by itself.
inline void WriteBytes(OLOutStream& stream, const uint8_t* bytes, uint32_t n) { stream.PutArray(bytes, n); }
inline void WriteBytes(OLBinaryFile& file, const uint8_t* bytes, uint32_t n) { file.WriteValues(bytes, n); }
[[nodiscard]] bool ReadBytes(OLInStream& stream, uint64_t n, std::vector<uint8_t>& bytes);
[[nodiscard]] bool ReadBytes(OLBinaryFile& file, uint64_t n, std::vector<uint8_t>& bytes);
// Exactly n bytes into memory the caller holds, as ReadBytes reads them.
[[nodiscard]] inline bool ReadBytesInto(OLInStream& stream, uint8_t* to, uint32_t n) {
  stream.GetArray(to, n);
  return stream.IsGood();
}
[[nodiscard]] inline bool ReadBytesInto(OLBinaryFile& file, uint8_t* to, uint32_t n) { return file.ReadValues(to, n); }

// A version word as the model writes it (a long), read without judging its value.
inline void WriteVersionWord(OLOutStream& stream, uint32_t version) { PutVersion(stream, version); }
inline void WriteVersionWord(OLBinaryFile& file, uint32_t version) { WriteVersion(file, version); }
[[nodiscard]] inline bool ReadVersionWord(OLInStream& stream, uint32_t& version) {
  stream.GetLong(version);
  return stream.IsGood();
}
[[nodiscard]] inline bool ReadVersionWord(OLBinaryFile& file, uint32_t& version) { return file.ReadValue(version); }

// A whole object (class tag and contents, or a back reference; the nil object for null).
inline void WriteObject(OLOutStream& stream, const OLCollectable* object) { OLSaveObject(stream, object); }
inline void WriteObject(OLBinaryFile& file, const OLCollectable* object) { OLSaveObjectToFile(file, object); }

// The contents of an object without its class tag, for a part that its holder writes
// inline.
inline void WriteContents(OLOutStream& stream, const OLCollectable& object) { object.SaveToStream(stream); }
inline void WriteContents(OLBinaryFile& file, const OLCollectable& object) { object.SaveToFile(file); }
inline void ReadContents(OLInStream& stream, OLCollectable& object) { object.RestoreFromStream(stream); }
inline void ReadContents(OLBinaryFile& file, OLCollectable& object) { object.RestoreFromFile(file); }

// Whether the restore under way has failed: the stream's state, or for a binary file
// (which has no state of its own) its error and end flags and the restore's table.
[[nodiscard]] bool RestoreHasFailed(const OLInStream& stream);
[[nodiscard]] bool RestoreHasFailed(const OLBinaryFile& file);

// The objects the current restore has met so far.
uint32_t RestoredObjectCount();

// Fills an object held by value from a frame of its own class; fails the restore
// otherwise.
[[nodiscard]] inline bool RestoreObjectInto(OLInStream& stream, OLCollectable* object) {
  if (OLRestoreObjectInto(stream, object) != nullptr) return true;
  FailRestore(stream);
  return false;
}
[[nodiscard]] inline bool RestoreObjectInto(OLBinaryFile& file, OLCollectable* object) {
  if (OLRestoreObjectIntoFromFile(file, object) != nullptr) return true;
  FailRestore(file);
  return false;
}

// Reads one object reference that must be a T, or null when `nullAllowed`, into a
// counted pointer of the caller's (which changes only on success). Anything else fails
// the restore; the refused object is released again, so nothing leaks and nothing is
// freed twice even when the damaged graph shares it.
template <class T, class Medium>
[[nodiscard]] bool RestoreHeldChild(Medium& medium, GCountedPtr& out, bool nullAllowed) {
  MPersistentObject* child = nullptr;
  if (!RestoreChild(medium, child)) return false;
  GCountedPtr held(child);
  const bool acceptable = child == nullptr ? nullAllowed : dynamic_cast<T*>(child) != nullptr;
  if (!acceptable) {
    OLRestoreReject(medium);
    return false;
  }
  out.Swap(held);
  return true;
}

// Reads one whole object of exactly the class T that the reader will own alone, through
// a plain pointer rather than a counted one. The restore is told at once that the reader
// adopted it, so a second reference to it anywhere in the data fails the restore instead
// of giving the object two owners. The nil object, another class, damaged data or an
// object some other parent took already fail the restore.
template <class T, class Medium>
[[nodiscard]] bool RestoreOwnedObject(Medium& medium, std::unique_ptr<T>& owned) {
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

// Reads a model object that its holder owns alone and may leave out: null, or a new
// object of class T (or a class derived from it). A back reference is refused, since a
// sole owner's child was written whole exactly once; so is an object of another class.
// On failure the restore fails and `owned` stays empty.
template <class T, class Medium>
[[nodiscard]] bool RestoreOptionalOwnedObject(Medium& medium, std::unique_ptr<T>& owned) {
  MPersistentObject* object = nullptr;
  if (!RestoreNewChild(medium, object)) return false;
  if (object == nullptr) return true;
  std::unique_ptr<MPersistentObject> adopted(object);
  auto* typed = dynamic_cast<T*>(object);
  if (typed == nullptr) {
    FailRestore(medium);
    return false;
  }
  adopted.release();
  owned.reset(typed);
  return true;
}

}  // namespace model
