/*
 * Writes a child vector as a count followed by one object reference per child, and reads it back
 * from a stream or a binary file. Both restore overloads run one template, with ReadCount hiding
 * how each medium reports a failed read. Saving and size calculation visit the same targets, so a
 * change to the stored form must be made in both and in the restore.
 */
#include "model/core/ChildPersistence.h"

#include "model/core/MPersistentObject.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

bool ReadCount(OLInStream& stream, uint32_t& count) {
  stream.Get(count);
  return stream.IsGood();
}

bool ReadCount(OLBinaryFile& file, uint32_t& count) { return file.ReadValue(count); }

template <class Medium>
bool RestoreChildrenFrom(Medium& medium, MCountedPtrVector& children) {
  uint32_t count = 0;
  if (!ReadCount(medium, count)) return false;
  // A count equal to the limit still passes; a larger one fails the restore before a child is
  // read.
  if (count > model::kMaximumStoredChildren) {
    model::FailRestore(medium);
    return false;
  }
  // Starts with 64 slots whatever the count says. An early return destroys this vector and
  // releases the children already read.
  MCountedPtrVector restored(model::kResetChildCapacity);
  for (uint32_t i = 0; i < count; ++i) {
    MPersistentObject* child = nullptr;
    if (!model::RestoreChild(medium, child)) return false;
    restored.Append(GCountedPtr(child));
  }
  children.Swap(restored);
  return true;
}

}  // namespace

namespace model {

void SaveChildren(OLOutStream& stream, const MCountedPtrVector& children) {
  stream.Put(static_cast<uint32_t>(children.Count()));
  for (int32_t i = 0; i < children.Count() && stream.IsGood(); ++i) OLSaveObject(stream, children.At(i)->Target());
}

void SaveChildren(OLBinaryFile& file, const MCountedPtrVector& children) {
  file.WriteValue(static_cast<uint32_t>(children.Count()));
  for (int32_t i = 0; i < children.Count() && !file.HadError(); ++i) OLSaveObjectToFile(file, children.At(i)->Target());
}

uint32_t ChildrenStoredSize(const MCountedPtrVector& children) {
  uint32_t size = kWordBytes;
  for (int32_t i = 0; i < children.Count(); ++i) size += ReferenceSize(children.At(i)->Target());
  return size;
}

bool RestoreChildren(OLInStream& stream, MCountedPtrVector& children) {
  return RestoreChildrenFrom(stream, children);
}

bool RestoreChildren(OLBinaryFile& file, MCountedPtrVector& children) {
  return RestoreChildrenFrom(file, children);
}

}  // namespace model
