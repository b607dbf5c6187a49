/*
 * Walks the records of a spooled page by passing each call to an inner iterator, and keeps its own
 * count of the steps made. That count lets a write move the walk to another file: when the page
 * takes a copy of a shared file, the inner iterator is built anew and stepped forward to the same
 * place. A list per thread holds the names of the files being walked; the constructor adds a name,
 * the destructor takes it out, and a move to a copy renames the entry.
 */
#include "pipeline/commands/GCommandCompositeOnDiskIterator.h"

#include <algorithm>
#include <vector>

#include "model/core/MCountedRef.h"
#include "model/core/MPersistentObject.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"

namespace {

// One list per thread, so a walk on one thread does not make the same file count as walked on
// another.
std::vector<OLCString>& FilesWalked() {
  thread_local std::vector<OLCString> names;
  return names;
}

// The last entry of the list of files walked naming the file.
std::vector<OLCString>::iterator LastWalked(const OLCString& fileName) {
  auto& names = FilesWalked();
  const auto found = std::find_if(names.rbegin(), names.rend(),
                                  [&](const OLCString& name) { return name.CompareWithString(fileName, true) == 0; });
  // A reverse iterator's base lies one past its element, hence the extra step: a match at index 2
  // has base 3, and the next one's base is 2, the match itself.
  return found == names.rend() ? names.end() : std::next(found).base();
}

}  // namespace

GCommandCompositeOnDiskIterator::GCommandCompositeOnDiskIterator(GCommandCompositeOnDisk& page,
                                                                 MCountedPtrIterator* inner)
    : page_(page), fileName_(page.Records().Name()) {
  TakeInner(inner);
  FilesWalked().push_back(fileName_);
}

GCommandCompositeOnDiskIterator::~GCommandCompositeOnDiskIterator() {
  // The inner iterator goes before the page closes the file it reads.
  inner_.reset();
  page_.Close();
  const auto found = LastWalked(fileName_);
  if (found != FilesWalked().end()) FilesWalked().erase(found);
}

// Sets both members together, so that stored_ never points into an iterator already deleted.
void GCommandCompositeOnDiskIterator::TakeInner(MCountedPtrIterator* inner) {
  inner_.reset(inner);
  stored_ = dynamic_cast<MNullIterator*>(inner);
}

bool GCommandCompositeOnDiskIterator::IsWalking(const OLCString& fileName) {
  return LastWalked(fileName) != FilesWalked().end();
}

// With three records, three steps bring position_ to 3; the fourth fails, leaves it at 3 and sets
// pastEnd_.
bool GCommandCompositeOnDiskIterator::SteppedForward(bool moved) {
  if (moved) {
    ++position_;
  } else {
    pastEnd_ = true;
  }
  return moved;
}

bool GCommandCompositeOnDiskIterator::MayWrite() {
  if (!page_.SharesFile()) return true;
  // The old inner iterator is dropped before the page changes files, and a new one is taken even
  // when the copy failed, so reading can go on while the write is refused.
  inner_.reset();
  stored_ = nullptr;
  const bool owned = page_.OwnFile();
  TakeInner(page_.NewRecordsIterator());
  // Repeats the steps already made: position 3 takes three, or four when the walk had gone past
  // the last record.
  for (size_t step = 0; step < position_ + (pastEnd_ ? 1 : 0); ++step) static_cast<void>(inner_->Advance());
  // The entry is looked up under the old name, so this must come before fileName_ changes.
  const auto walked = LastWalked(fileName_);
  fileName_ = page_.Records().Name();
  if (walked != FilesWalked().end()) *walked = fileName_;
  return owned;
}

MPersistentObject* GCommandCompositeOnDiskIterator::Current() { return inner_ ? inner_->Current() : nullptr; }

void GCommandCompositeOnDiskIterator::ReplaceCurrent(MPersistentObject* object) {
  if (inner_ && MayWrite()) inner_->ReplaceCurrent(object);
}

bool GCommandCompositeOnDiskIterator::Advance() { return inner_ && SteppedForward(inner_->Advance()); }

void GCommandCompositeOnDiskIterator::Reset() {
  position_ = 0;
  pastEnd_ = false;
  if (inner_) inner_->Reset();
}

MCountedRef& GCommandCompositeOnDiskIterator::CurrentCounted(MCountedRef& out) {
  return stored_ != nullptr ? stored_->CurrentCounted(out) : MNullIterator::CurrentCounted(out);
}

bool GCommandCompositeOnDiskIterator::AdvanceCounted(MCountedRef& out) {
  return stored_ != nullptr ? SteppedForward(stored_->AdvanceCounted(out)) : MNullIterator::AdvanceCounted(out);
}

// The inner iterator steps back to the record before the one it removed.
void GCommandCompositeOnDiskIterator::RemoveCurrent() {
  // MayWrite may replace the inner iterator, so stored_ is tested again after it. Before the first
  // record or past the last there is nothing to remove.
  if (stored_ == nullptr || pastEnd_ || position_ == 0 || !MayWrite() || stored_ == nullptr) return;
  stored_->RemoveCurrent();
  --position_;
}

void GCommandCompositeOnDiskIterator::ReplaceCurrentCounted(const MCountedRef& object) {
  if (stored_ != nullptr && MayWrite() && stored_ != nullptr) stored_->ReplaceCurrentCounted(object);
}

bool GCommandCompositeOnDiskIterator::Retreat() {
  if (stored_ == nullptr) return false;
  // Coming back from past the end lands on the last record, which position_ already counts, so
  // only the flag is cleared.
  if (pastEnd_) {
    pastEnd_ = false;
  } else if (position_ > 0) {
    --position_;
  }
  return stored_->Retreat();
}
