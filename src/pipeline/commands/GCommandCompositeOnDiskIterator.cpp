#include "pipeline/commands/GCommandCompositeOnDiskIterator.h"

#include <algorithm>
#include <vector>

#include "model/core/MCountedRef.h"
#include "model/core/MPersistentObject.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"

namespace {

std::vector<OLCString>& FilesWalked() {
  thread_local std::vector<OLCString> names;
  return names;
}

}  // namespace

GCommandCompositeOnDiskIterator::GCommandCompositeOnDiskIterator(MPersistentCompositeOnDisk& records,
                                                                 MCountedPtrIterator* inner)
    : records_(records), fileName_(records.Name()), inner_(inner), stored_(dynamic_cast<MNullIterator*>(inner)) {
  FilesWalked().push_back(fileName_);
}

GCommandCompositeOnDiskIterator::~GCommandCompositeOnDiskIterator() {
  inner_.reset();
  records_.Close();
  auto& names = FilesWalked();
  const auto found = std::find_if(names.rbegin(), names.rend(),
                                  [&](const OLCString& name) { return name.CompareWithString(fileName_, true) == 0; });
  if (found != names.rend()) names.erase(std::next(found).base());
}

bool GCommandCompositeOnDiskIterator::IsWalking(const OLCString& fileName) {
  const auto& names = FilesWalked();
  return std::any_of(names.begin(), names.end(),
                     [&](const OLCString& name) { return name.CompareWithString(fileName, true) == 0; });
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

bool GCommandCompositeOnDiskIterator::AdvanceCounted(MCountedRef& out) {
  return stored_ != nullptr ? stored_->AdvanceCounted(out) : MNullIterator::AdvanceCounted(out);
}

void GCommandCompositeOnDiskIterator::RemoveCurrent() {
  if (stored_ != nullptr) stored_->RemoveCurrent();
}

void GCommandCompositeOnDiskIterator::ReplaceCurrentCounted(const MCountedRef& object) {
  if (stored_ != nullptr) stored_->ReplaceCurrentCounted(object);
}

bool GCommandCompositeOnDiskIterator::Retreat() { return stored_ != nullptr && stored_->Retreat(); }
