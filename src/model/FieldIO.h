#pragma once
// Reading and writing the fields of a model object's own part once for both persistence
// media, virtual streams and binary files: free functions for single fields, rectangles
// and held children, and field readers/writers for classes that write their whole part
// as one template. Each read answers false as soon as the data fails, so a restore reads
// into temporaries and takes them over only when every field arrived.

#include <cstdint>
#include <memory>

#include "model/GCountedPtr.h"
#include "model/GRect.h"
#include "model/MPersistentObject.h"
#include "model/ModelPersistence.h"
#include "ol/OLBinaryFile.h"
#include "ol/OLCString.h"
#include "ol/OLInStream.h"
#include "ol/OLOutStream.h"
#include "ol/OLPersistence.h"
#include "ol/OLRestoreTable.h"
#include "ol/OLTableScope.h"

namespace model {

template <class T>
void WriteField(OLOutStream& stream, T value) {
  stream.Put(value);
}

template <class T>
void WriteField(OLBinaryFile& file, T value) {
  file.WriteValue(value);
}

template <class T>
bool ReadField(OLInStream& stream, T& value) {
  stream.Get(value);
  return stream.IsGood();
}

template <class T>
bool ReadField(OLBinaryFile& file, T& value) {
  return file.ReadValue(value);
}

// A rectangle as left, top, right and bottom, 2 bytes each.
inline constexpr uint32_t kRectBytes = 8;

template <class Medium>
void WriteRect(Medium& medium, const GRect& rect) {
  for (int16_t value : {rect.left, rect.top, rect.right, rect.bottom}) WriteField(medium, value);
}

template <class Medium>
bool ReadRect(Medium& medium, GRect& rect) {
  GRect read;
  for (int16_t* value : {&read.left, &read.top, &read.right, &read.bottom}) {
    if (!ReadField(medium, *value)) return false;
  }
  rect = read;
  return true;
}

inline void WriteVersionWord(OLOutStream& stream, uint32_t version) { PutVersion(stream, version); }
inline void WriteVersionWord(OLBinaryFile& file, uint32_t version) { WriteVersion(file, version); }

inline void WriteObject(OLOutStream& stream, const OLCollectable* object) { OLSaveObject(stream, object); }
inline void WriteObject(OLBinaryFile& file, const OLCollectable* object) { OLSaveObjectToFile(file, object); }

// Reads one object reference that must be a T, or null when `nullAllowed`, into a
// counted pointer of the caller's (which changes only on success). Anything else fails
// the restore; the refused object is released again, so nothing leaks and nothing is
// freed twice even when the damaged graph shares it.
template <class T, class Medium>
bool RestoreHeldChild(Medium& medium, GCountedPtr& out, bool nullAllowed) {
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

// The objects the current restore has met so far.
inline uint32_t RestoredObjectCount() {
  const OLRestoreTable* table = OLRestoreTableScope::Current();
  return table == nullptr ? 0 : table->Count();
}

// Reads an object that its holder owns alone (not through counted pointers): null, or a
// new object of class T. A back reference is refused, since a sole owner's child was
// written whole exactly once; so is an object of another class. On failure the restore
// fails and `owned` stays empty.
template <class T, class Reader>
bool ReadOwnedObject(Reader& reader, std::unique_ptr<T>& owned) {
  const uint32_t before = RestoredObjectCount();
  MPersistentObject* object = nullptr;
  if (!reader.Object(object)) return false;
  if (object == nullptr) return true;
  if (RestoredObjectCount() == before) {
    reader.Fail();
    return false;
  }
  std::unique_ptr<MPersistentObject> adopted(object);
  auto* typed = dynamic_cast<T*>(object);
  if (typed == nullptr) {
    reader.Fail();
    return false;
  }
  adopted.release();
  owned.reset(typed);
  return true;
}

class StreamFieldWriter {
 public:
  explicit StreamFieldWriter(OLOutStream& stream) : stream_(stream) {}
  void Version(uint32_t version) { PutVersion(stream_, version); }
  template <class T>
  void Value(T value) {
    stream_.Put(value);
  }
  void Text(const OLCString& text) { text.SaveToStream(stream_); }
  void Object(const OLCollectable* object) { OLSaveObject(stream_, object); }

 private:
  OLOutStream& stream_;
};

class FileFieldWriter {
 public:
  explicit FileFieldWriter(OLBinaryFile& file) : file_(file) {}
  void Version(uint32_t version) { WriteVersion(file_, version); }
  template <class T>
  void Value(T value) {
    file_.WriteValue(value);
  }
  void Text(const OLCString& text) { text.SaveToFile(file_); }
  void Object(const OLCollectable* object) { OLSaveObjectToFile(file_, object); }

 private:
  OLBinaryFile& file_;
};

class StreamFieldReader {
 public:
  explicit StreamFieldReader(OLInStream& stream) : stream_(stream) {}
  bool Version(uint32_t& version) {
    stream_.GetLong(version);
    return stream_.IsGood();
  }
  template <class T>
  bool Value(T& value) {
    stream_.Get(value);
    return stream_.IsGood();
  }
  bool Text(OLCString& text) {
    text.RestoreFromStream(stream_);
    return stream_.IsGood();
  }
  // A model object or null, adopted by the caller; see RestoreChild.
  bool Object(MPersistentObject*& object) { return RestoreChild(stream_, object); }
  void Fail() { FailRestore(stream_); }

 private:
  OLInStream& stream_;
};

class FileFieldReader {
 public:
  explicit FileFieldReader(OLBinaryFile& file) : file_(file) {}
  bool Version(uint32_t& version) { return file_.ReadValue(version); }
  template <class T>
  bool Value(T& value) {
    return file_.ReadValue(value);
  }
  bool Text(OLCString& text) { return text.RestoreFromFile(file_); }
  bool Object(MPersistentObject*& object) { return RestoreChild(file_, object); }
  void Fail() { FailRestore(file_); }

 private:
  OLBinaryFile& file_;
};

inline StreamFieldWriter FieldWriterFor(OLOutStream& stream) { return StreamFieldWriter(stream); }
inline FileFieldWriter FieldWriterFor(OLBinaryFile& file) { return FileFieldWriter(file); }
inline StreamFieldReader FieldReaderFor(OLInStream& stream) { return StreamFieldReader(stream); }
inline FileFieldReader FieldReaderFor(OLBinaryFile& file) { return FileFieldReader(file); }

// The bytes of a string in a binary file: its 4-byte length and its characters.
inline uint32_t TextStoredSize(const OLCString& text) { return kWordBytes + text.Length(); }

}  // namespace model
