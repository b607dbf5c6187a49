/*
 * Turns the extension and settings lists of a settings tree into fixed slots addressed by
 * extension index, then answers lookups from those slots. RebuildFrom clears the old state, places
 * the descriptors, cuts them at the first gap and attaches the settings strings, in that order,
 * because the settings pass accepts only indexes below the final count. CopySettings finds its
 * slot through FindByIdentifier.
 */
#include "settings/extensions/GExtensionSet.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "settings/extensions/ExtensionStatus.h"

namespace {

// Calls `visit` with each child of the list of that id in the tree, and its index.
template <class Visit>
void ForEachIndexed(MPersistentObject* settings, int32_t listId, Visit visit) {
  MPersistentObject* list = settings == nullptr ? nullptr : settings->FindById(listId);
  if (list == nullptr) return;
  std::unique_ptr<MCountedPtrIterator> children(list->NewIterator());
  while (children->Advance()) {
    MPersistentObject* child = children->Current();
    if (child == nullptr) continue;
    // An entry without an index attribute is passed over, as it has no slot to go to.
    if (const std::optional<int16_t> index = AttributeAccess::Value(child, attr::kExtensionIndex))
      visit(*child, *index);
  }
}

}  // namespace

void GExtensionSet::Clear() {
  descriptors_ = {};
  settings_ = {};
  count_ = 0;
}

void GExtensionSet::RebuildFrom(MPersistentObject* settings) {
  Clear();
  ForEachIndexed(settings, attr::kExtensionList, [&](MPersistentObject& entry, int16_t index) {
    if (index < 0 || index >= kMaxExtensions || descriptors_[index]) return;
    descriptors_[index] = GExtensionDescriptor::FromEntry(entry);
  });
  while (count_ < kMaxExtensions && descriptors_[count_]) ++count_;
  // With indexes 0, 1 and 3 placed, the count stops at 2 and slot 3 is emptied here, so no
  // descriptor remains at or above the count.
  for (int i = count_; i < kMaxExtensions; ++i) descriptors_[i].reset();
  ForEachIndexed(settings, attr::kExtensionSettingsList, [&](MPersistentObject& entry, int16_t index) {
    if (index < 0 || index >= count_) return;
    if (const OLCString* text = AttributeAccess::String(&entry, attr::kExtensionSettings)) {
      // Longer text is cut to 50 characters. A later entry with the same index overwrites an
      // earlier one, unlike descriptors, where the first stays.
      settings_[index] = OLCString(text->Data(), std::min<uint32_t>(text->Length(), kMaxSettingsLength));
    }
  });
}

const GExtensionDescriptor* GExtensionSet::Descriptor(int index) const {
  if (index < 0 || index >= kMaxExtensions || !descriptors_[index]) return nullptr;
  return &*descriptors_[index];
}

std::optional<int> GExtensionSet::FindByIdentifier(const char* identifier) const {
  if (identifier == nullptr) return std::nullopt;
  std::optional<int> found;
  for (int i = 0; i < count_; ++i) {
    if (descriptors_[i] && descriptors_[i]->Identifier() == identifier) found = i;
  }
  return found;
}

uint16_t GExtensionSet::CopySettings(char* buffer, uint16_t length, const char* identifier) const {
  const std::optional<int> index = FindByIdentifier(identifier);
  if (!index || settings_[*index].IsEmpty()) return kExtensionNotFound;
  const OLCString& text = settings_[*index];
  // A null buffer skips the copy but still gets the length comparison. For a text of 12
  // characters, a length of 8 copies 8 and a length of 20 copies 12, leaving the rest of the
  // buffer as it was.
  if (buffer != nullptr) std::memcpy(buffer, text.Data(), std::min<uint32_t>(length, text.Length()));
  if (length < text.Length()) return kExtensionBufferShort;
  return length > text.Length() ? kExtensionBufferLong : kExtensionOk;
}
