/*
 * Behaves as an iteration over nothing: both directions of movement answer false, and replacing or
 * removing has no effect.
 */
#include "model/core/MNullIterator.h"

#include "model/core/MCountedRef.h"
#include "model/core/MPersistentObject.h"

MPersistentObject* MNullIterator::Current() { return nullptr; }

void MNullIterator::ReplaceCurrent(MPersistentObject*) {}

bool MNullIterator::Advance() { return false; }

void MNullIterator::Reset() {}

MCountedRef& MNullIterator::CurrentCounted(MCountedRef& out) {
  out = MPersistentObject::NullObject;
  return out;
}

bool MNullIterator::AdvanceCounted(MCountedRef& out) {
  // Advance and CurrentCounted are virtual, so a derived iterator that overrides them can keep
  // this stepping as it is.
  if (!Advance()) {
    out.Reset();
    return false;
  }
  CurrentCounted(out);
  return true;
}

void MNullIterator::RemoveCurrent() {}

void MNullIterator::ReplaceCurrentCounted(const MCountedRef&) {}

bool MNullIterator::Retreat() { return false; }
