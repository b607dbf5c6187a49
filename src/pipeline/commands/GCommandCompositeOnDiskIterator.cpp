#include "pipeline/commands/GCommandCompositeOnDiskIterator.h"

#include "model/core/MCountedRef.h"
#include "model/core/MPersistentObject.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"

GCommandCompositeOnDiskIterator::GCommandCompositeOnDiskIterator(MPersistentCompositeOnDisk& records,
                                                                 MCountedPtrIterator* inner)
    : records_(records), inner_(inner), stored_(dynamic_cast<MNullIterator*>(inner)) {}

GCommandCompositeOnDiskIterator::~GCommandCompositeOnDiskIterator() {
  inner_.reset();
  records_.Close();
}

MPersistentObject* GCommandCompositeOnDiskIterator::Current() { return inner_ ? inner_->Current() : nullptr; }

void GCommandCompositeOnDiskIterator::ReplaceCurrent(MPersistentObject* object) {
  if (inner_) inner_->ReplaceCurrent(object);
}

bool GCommandCompositeOnDiskIterator::Advance() { return inner_ && inner_->Advance(); }

void GCommandCompositeOnDiskIterator::Reset() {
  if (inner_) inner_->Reset();
}

MCountedRef& GCommandCompositeOnDiskIterator::CurrentCounted(MCountedRef& out) {
  return stored_ != nullptr ? stored_->CurrentCounted(out) : MNullIterator::CurrentCounted(out);
}

void GCommandCompositeOnDiskIterator::RemoveCurrent() {
  if (stored_ != nullptr) stored_->RemoveCurrent();
}

void GCommandCompositeOnDiskIterator::ReplaceCurrentCounted(const MCountedRef& object) {
  if (stored_ != nullptr) stored_->ReplaceCurrentCounted(object);
}

bool GCommandCompositeOnDiskIterator::Retreat() { return stored_ != nullptr && stored_->Retreat(); }
