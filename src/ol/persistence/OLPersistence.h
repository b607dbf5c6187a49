#pragma once
// Saving and restoring graphs of collectables. Every object is framed by a tag and its
// class id; an object met again in the same outermost save is written as a back
// reference to its index, so sharing and cycles survive the round trip. Indices number
// the objects and string ids of one outermost call in the order of first appearance;
// index 0 is the nil object, which stands for a null pointer.
//
// Virtual streams: ':' class-id '{' contents '}' for a new object, '@' index for one
// seen before. Binary files: the magic first (outermost call only), then the class id
// and the contents for a new object, 0xFFFF index for one seen before.
//
// A restore from damaged data never ends the process: it fails (the stream's fail bit;
// a false answer of the Try forms), every object it created is deleted and nothing is
// handed back. A class whose objects own the children they restore reports each child
// it takes with OLRestoreAdopt, so that a failed restore leaves those to their owner.

#include <cstdint>

#include "ol/collections/OLCollectable.h"

class OLBinaryFile;
class OLInStream;
class OLOutStream;

inline constexpr int32_t OLFileMagic = 0x8888;
inline constexpr uint16_t OLBackReferenceTag = 0xFFFF;
inline constexpr uint16_t OLNewStringIdTag = 0x888F;
inline constexpr uint16_t OLStringIdReferenceTag = 0x888E;
// A reference to the nil object inside a save to a binary file: a back reference to
// index 0, its tag and index as little-endian bytes.
inline constexpr unsigned char OLNilReferenceBytes[] = {OLBackReferenceTag & 0xFF, OLBackReferenceTag >> 8, 0, 0, 0, 0};
inline constexpr char OLBackReferenceMark = '@';
inline constexpr char OLNewObjectMark = ':';
inline constexpr char OLContentsStartMark = '{';
inline constexpr char OLContentsEndMark = '}';

// A null pointer is saved as the nil object.
OLOutStream& OLSaveObject(OLOutStream& stream, const OLCollectable* object);
OLBinaryFile& OLSaveObjectToFile(OLBinaryFile& file, const OLCollectable* object);

// Reads one framed object into the pointer (null for the nil object). On failure, or
// when the data ends before the frame's first byte, the pointer keeps its value.
OLInStream& OLRestoreObject(OLInStream& stream, OLCollectable*& object);
OLBinaryFile& OLRestoreObjectFromFile(OLBinaryFile& file, OLCollectable*& object);

// Fills an existing object from a new-object frame of its own class, or accepts a back
// reference to that very object. Null on failure.
[[nodiscard]] OLCollectable* OLRestoreObjectInto(OLInStream& stream, OLCollectable* object);
[[nodiscard]] OLCollectable* OLRestoreObjectIntoFromFile(OLBinaryFile& file, OLCollectable* object);

// Decides whether a restored object may be handed back where the caller expects it.
using OLRestoreAcceptFunction = bool (*)(const OLCollectable* object);

// As OLRestoreObject; false when the restore failed or the data had ended. An object
// that `accept` refuses fails the restore.
[[nodiscard]] bool OLTryRestoreObject(OLInStream& stream, OLCollectable*& object,
                                      OLRestoreAcceptFunction accept = nullptr);
[[nodiscard]] bool OLTryRestoreObject(OLBinaryFile& file, OLCollectable*& object,
                                      OLRestoreAcceptFunction accept = nullptr);

// Inside a restore under way, reads a reference to the nil object when the file's bytes
// read ahead hold one next, as OLTryRestoreObject would read it into a null pointer; else
// reads nothing and answers false. A short way for the commonest reference of all (a
// command without state), for callers that then take the general way.
[[nodiscard]] bool OLTryRestoreNilReference(OLBinaryFile& file);

// The one way a restored parent takes an object it will hold. The object must be complete
// (its own frame read to the end: a back reference to an object still being read would
// make it hold itself), free-standing (not restored in place, inside another object) and
// held as its holding allows; a false answer is damaged data, on which the caller fails
// the restore.
//
// OLRestoreAdopt: the parent now owns the object alone. False also when another parent
// of this restore already took it (an object has one owner at most).
[[nodiscard]] bool OLRestoreAdopt(const OLCollectable* object);
// OLRestoreShare: the parent holds the object by a counted reference. Counted holders
// share an object read again through a back reference; false also when a parent owns it
// alone: the count would free memory that is not the holder's to free.
[[nodiscard]] bool OLRestoreShare(const OLCollectable* object);

// Fails the current restore from inside an object's contents, for data that reads well
// but cannot be taken (an item a collection must refuse): every object the restore
// created is freed, and the stream is marked failed. Outside any restore (a collection's
// own restore called directly) the refused item, which nothing else holds then, is
// freed; a caller that keeps care of the item itself passes none.
void OLRestoreReject(OLInStream& stream, OLCollectable* refused = nullptr);
void OLRestoreReject(OLBinaryFile& file, OLCollectable* refused = nullptr);

// A collection that holds `kept` in place of the equal item `refused` it has just
// restored (a set keeps the first of two equal items) hands the refused item back. When
// the restore read it just now and nothing took it, it is freed with every object of its
// frame that nothing else owns, and later references to it lead to `kept`. False when it
// cannot be freed alone (an owner in its frame took an object from outside the frame):
// the restore then fails as for damaged data, freeing everything it created.
[[nodiscard]] bool OLRestoreDrop(OLInStream& stream, OLCollectable* refused, OLCollectable* kept);
[[nodiscard]] bool OLRestoreDrop(OLBinaryFile& file, OLCollectable* refused, OLCollectable* kept);

OLInStream& operator>>(OLInStream& stream, OLCollectable*& object);
OLBinaryFile& operator>>(OLBinaryFile& file, OLCollectable*& object);

// Typed readers: a new object graph whose root is a T, or null (also when the stored
// root is of another class, which fails the restore).
template <class T>
[[nodiscard]] T* ReadPtrFromStream(OLInStream& stream) {
  OLCollectable* object = nullptr;
  auto isT = [](const OLCollectable* candidate) { return dynamic_cast<const T*>(candidate) != nullptr; };
  if (!OLTryRestoreObject(stream, object, isT)) return nullptr;
  return static_cast<T*>(object);
}

template <class T>
[[nodiscard]] T* ReadPtrFromFile(OLBinaryFile& file) {
  OLCollectable* object = nullptr;
  auto isT = [](const OLCollectable* candidate) { return dynamic_cast<const T*>(candidate) != nullptr; };
  if (!OLTryRestoreObject(file, object, isT)) return nullptr;
  return static_cast<T*>(object);
}
