#pragma once
// Helpers shared by the persistence code of the model classes: the version word, the
// failure of a restore, and the reading of child objects that a model object holds.

#include <cstdint>

class MPersistentObject;
class OLBinaryFile;
class OLInStream;
class OLOutStream;

namespace model {

// Bytes of a version word or a count in a binary file.
inline constexpr uint32_t kWordBytes = 4;

void PutVersion(OLOutStream& stream, uint32_t version);
void WriteVersion(OLBinaryFile& file, uint32_t version);
// True when a version word could be read and equals `expected`.
[[nodiscard]] bool ReadVersion(OLInStream& stream, uint32_t expected);
[[nodiscard]] bool ReadVersion(OLBinaryFile& file, uint32_t expected);

// Makes the surrounding restore fail: the stream's fail bit, or the restore table of a
// binary file (which has no state of its own).
void FailRestore(OLInStream& stream);
void FailRestore(OLBinaryFile& file);

// Reads one object reference that a model object will hold: null for the nil object.
// Fails the restore (and answers false) when the data is damaged, when the object is no
// model object, or when it is an object whose own restore is still running (a cycle).
// A child read successfully is reported to the restore as adopted by its holder.
[[nodiscard]] bool RestoreChild(OLInStream& stream, MPersistentObject*& child);
[[nodiscard]] bool RestoreChild(OLBinaryFile& file, MPersistentObject*& child);

// As RestoreChild, for a child written whole because its holder owns it alone: a back
// reference to an object read before fails the restore and leaves that object to its
// owner (or to the failed restore, which deletes it).
[[nodiscard]] bool RestoreNewChild(OLInStream& stream, MPersistentObject*& child);
[[nodiscard]] bool RestoreNewChild(OLBinaryFile& file, MPersistentObject*& child);

// Marks an object as being restored for the lifetime of the scope, so that a stored
// back reference to it from one of its own descendants is refused.
class RestoringScope {
 public:
  explicit RestoringScope(const MPersistentObject* object);
  ~RestoringScope();
  RestoringScope(const RestoringScope&) = delete;
  RestoringScope& operator=(const RestoringScope&) = delete;

 private:
  const MPersistentObject* object_;
};

}  // namespace model

class OLCollectable;

namespace model {

// The bytes that saving a reference to the object writes inside a surrounding save: a
// back reference when the save met it already, else its class id and contents; the nil
// object for null. Callers hold an OLSaveTableScope, so that their own size is never
// counted as an outermost save.
uint32_t ReferenceSize(const OLCollectable* object);

}  // namespace model
