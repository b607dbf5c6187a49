#pragma once
// Helpers shared by the persistence code of the model classes: the version word, the
// failure of a restore, and the reading of child objects that a model object holds.

#include <cstdint>

#include "ol/disk/OLBinaryFile.h"

class MPersistentObject;
class OLInStream;
class OLOutStream;

namespace model {

// Bytes of a version word or a count in a binary file.
inline constexpr uint32_t kWordBytes = 4;

// The binary-file forms are inline: every level of every object saved or restored writes
// or reads one, and the file takes a word it holds in memory without a call.
void PutVersion(OLOutStream& stream, uint32_t version);
inline void WriteVersion(OLBinaryFile& file, uint32_t version) { file.WriteValue(version); }
// True when a version word could be read and equals `expected`.
[[nodiscard]] bool ReadVersion(OLInStream& stream, uint32_t expected);
[[nodiscard]] inline bool ReadVersion(OLBinaryFile& file, uint32_t expected) {
  uint32_t version = 0;
  return file.ReadValue(version) && version == expected;
}

// Makes the surrounding restore fail: the stream's fail bit, or the restore table of a
// binary file (which has no state of its own).
void FailRestore(OLInStream& stream);
void FailRestore(OLBinaryFile& file);

// Reads one object reference that a model object will hold: null for the nil object.
// Fails the restore (and answers false) when the data is damaged, when the object is no
// model object, and when the restore refuses it to a counted holder (OLRestoreShare): an
// object whose own restore is still running, one that a parent owns alone, or one
// restored in place inside another object. A child read successfully is reported to the
// restore as shared by its holder.
[[nodiscard]] bool RestoreChild(OLInStream& stream, MPersistentObject*& child);
[[nodiscard]] bool RestoreChild(OLBinaryFile& file, MPersistentObject*& child);

// As RestoreChild, for a child written whole because its holder owns it alone: the child
// is reported to the restore as adopted, so no counted holder may take it as well. A
// back reference to an object read before fails the restore and leaves that object to
// its owner (or to the failed restore, which deletes it).
[[nodiscard]] bool RestoreNewChild(OLInStream& stream, MPersistentObject*& child);
[[nodiscard]] bool RestoreNewChild(OLBinaryFile& file, MPersistentObject*& child);

}  // namespace model

class OLCollectable;

namespace model {

// The bytes that saving a reference to the object writes inside a surrounding save: a
// back reference when the save met it already, else its class id and contents; the nil
// object for null. Callers hold an OLSaveTableScope, so that their own size is never
// counted as an outermost save.
uint32_t ReferenceSize(const OLCollectable* object);

}  // namespace model
