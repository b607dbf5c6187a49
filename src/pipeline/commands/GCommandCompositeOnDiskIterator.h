#pragma once

#include <memory>

#include "model/core/MNullIterator.h"
#include "ol/strings/OLCString.h"

class MPersistentCompositeOnDisk;

// The iterator a spooled page hands out: every operation goes to the iterator of its
// records' file; when it goes, the records object lets go of the file again. While it
// lives, its file counts as being walked on this thread.
class GCommandCompositeOnDiskIterator : public MNullIterator {
 public:
  // Takes the inner iterator; the records object must outlive this iterator.
  GCommandCompositeOnDiskIterator(MPersistentCompositeOnDisk& records, MCountedPtrIterator* inner);
  ~GCommandCompositeOnDiskIterator() override;

  // Whether this thread walks the named file already: a page found inside its own file
  // (or inside a page it holds) must not be walked again, or the walk would never end.
  static bool IsWalking(const OLCString& fileName);

  MPersistentObject* Current() override;
  void ReplaceCurrent(MPersistentObject* object) override;
  bool Advance() override;
  void Reset() override;
  MCountedRef& CurrentCounted(MCountedRef& out) override;
  bool AdvanceCounted(MCountedRef& out) override;
  void RemoveCurrent() override;
  void ReplaceCurrentCounted(const MCountedRef& object) override;
  bool Retreat() override;

 private:
  MPersistentCompositeOnDisk& records_;
  OLCString fileName_;
  std::unique_ptr<MCountedPtrIterator> inner_;
  // The inner iterator's on-disk operations; null when it has none.
  MNullIterator* stored_;
};
