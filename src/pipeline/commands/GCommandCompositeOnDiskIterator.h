#pragma once

#include <cstddef>
#include <memory>

#include "model/core/MNullIterator.h"
#include "ol/strings/OLCString.h"

class GCommandCompositeOnDisk;

// The iterator a spooled page hands out: every operation goes to the iterator of its
// records' file; when it goes, the records object lets go of the file again. While it
// lives, its file counts as being walked on this thread. A page that shares its file with
// other entries takes a copy of its own at the first write through the iterator, and the
// walk goes on in the copy from the same record.
class GCommandCompositeOnDiskIterator : public MNullIterator {
 public:
  // Takes the inner iterator, over the page's records; the page must outlive this iterator.
  GCommandCompositeOnDiskIterator(GCommandCompositeOnDisk& page, MCountedPtrIterator* inner);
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
  void TakeInner(MCountedPtrIterator* inner);
  // Notes a step forward that answered `moved`.
  bool SteppedForward(bool moved);
  // Before a write: the page's own file, with the walk moved onto it when the page took a
  // copy; false when the write must not be made.
  [[nodiscard]] bool MayWrite();

  GCommandCompositeOnDisk& page_;
  OLCString fileName_;
  std::unique_ptr<MCountedPtrIterator> inner_;
  // The inner iterator's on-disk operations; null when it has none.
  MNullIterator* stored_ = nullptr;
  // Where the walk stands: the records stepped over from the start, and whether it went
  // past the last.
  size_t position_ = 0;
  bool pastEnd_ = false;
};
