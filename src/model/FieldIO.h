#pragma once
// Reading and writing the fields of a model object's own part through one template for
// both persistence media: virtual streams and binary files (host byte order, as the
// object library writes them).

#include <cstdint>

#include "model/GCountedPtr.h"
#include "model/GRect.h"
#include "model/MPersistentObject.h"
#include "model/ModelPersistence.h"
#include "ol/OLBinaryFile.h"
#include "ol/OLInStream.h"
#include "ol/OLOutStream.h"
#include "ol/OLPersistence.h"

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

}  // namespace model
